-- Strings built: a million strings of one to eight pieces each, every one
-- appended to a new string, folded into a sum by their hash codes.

class WORDS

creation
	make

feature

	make is
		local
			io: BASIC_IO
			s: STRING
			i, j, total: INTEGER
		do
			from
				i := 1
			until
				i > 1000000
			loop
				!!s.make (0)
				from
					j := 0
				until
					j > i \\ 8
				loop
					if j \\ 2 = 0 then
						s.append ("word")
					else
						s.append (", ")
					end
					j := j + 1
				end
				total := total + s.count + s.hash_code
				i := i + 1
			end
			!!io
			io.put_integer (total)
			io.new_line
		end

end -- class WORDS
