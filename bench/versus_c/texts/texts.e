-- Strings of middle length made and dropped: eight million strings of 41 to
-- 80 characters, each with one character set and read back, dropped at once.

class TEXTS

creation
	make

feature

	make is
		local
			io: BASIC_IO
			s: STRING
			i, sum: INTEGER
		do
			from
				i := 1
			until
				i > 8000000
			loop
				!!s.make (41 + i \\ 40)
				s.put ('x', i \\ s.count + 1)
				if s.item (i \\ 41 + 1) = 'x' then
					sum := sum + 1
				end
				sum := sum + s.count
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class TEXTS
