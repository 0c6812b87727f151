-- A loop of integer arithmetic: a linear congruential sequence, wrapping, folded
-- into a sum by division and remainder.

class ARITH

creation
	make

feature

	make is
		local
			io: BASIC_IO
			i, x, sum: INTEGER
		do
			from
				i := 1
				x := 1
			until
				i > 200000000
			loop
				x := x * 1103515245 + 12345
				sum := sum + (x // 65536) \\ 1000
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class ARITH
