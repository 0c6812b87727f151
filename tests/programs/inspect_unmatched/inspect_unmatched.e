-- A multi-branch without an else part meets a value that no choice holds:
-- the run ends with the invalid-inspect-value exception and its report.

class INSPECT_UNMATCHED

creation
	make

feature

	io: BASIC_IO

	make is
		local
			i: INTEGER
		do
			!!io
			from
				i := 1
			until
				i > 5
			loop
				io.put_string (name_of (i))
				io.new_line
				i := i + 1
			end
			io.put_string ("not reached%N")
		end

	name_of (n: INTEGER): STRING is
		do
			inspect n
			when 1 then
				Result := "one"
			when 2 .. 3 then
				Result := "two or three"
			when 5 then
				Result := "five"
			end
		end

end -- class INSPECT_UNMATCHED
