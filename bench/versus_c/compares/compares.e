-- Short strings made, compared and dropped: ten million strings of 1 to 13
-- characters, each with one letter set, compared with the one made before
-- by order and by equality, then dropped.

class COMPARES

creation
	make

feature

	make is
		local
			io: BASIC_IO
			letters, last, s: STRING
			i, sum: INTEGER
		do
			letters := "abcdefg"
			!!last.make (0)
			from
				i := 1
			until
				i > 10000000
			loop
				!!s.make (i \\ 13 + 1)
				s.put (letters.item (i \\ 7 + 1), i \\ s.count + 1)
				if s < last then
					sum := sum + 1
				end
				if s.is_equal (last) then
					sum := sum + 2
				end
				sum := sum + s.count
				last := s
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class COMPARES
