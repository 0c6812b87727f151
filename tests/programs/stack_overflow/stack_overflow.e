-- A recursion without end, under a rescue clause: the stack overflow is reported, naming the
-- routine being entered where the debug form knows it, and ends the program with no rescue
-- clause run (they would have no stack to run on).

class STACK_OVERFLOW

creation
	make

feature

	io: BASIC_IO

	make is
		do
			!!io
			io.put_string ("descending%N")
			io.put_integer (depth (1))
			io.put_string ("never printed%N")
		rescue
			io.put_string ("never printed either%N")
		end

	depth (n: INTEGER): INTEGER is
			-- Never returns: each call is one level deeper.
		local
			s: STRING
		do
			s := "level"
			Result := depth (n + 1) + s.count
		end

end -- class STACK_OVERFLOW
