-- Many small strings: ten million strings of 0 to 15 characters, each with
-- one character changed, folded into a sum by their hash codes; each lives
-- in a ring of a hundred until the ring comes round to it again.

class STRINGS

creation
	make

feature

	make is
		local
			io: BASIC_IO
			ring: ARRAY [STRING]
			s: STRING
			i, slot, sum: INTEGER
		do
			!!ring.make (1, 100)
			from
				i := 1
			until
				i > 10000000
			loop
				slot := i \\ 100 + 1
				s := ring.item (slot)
				if s /= Void then
					sum := sum + s.count
				end
				!!s.make (i \\ 16)
				if s.count > 0 then
					s.put ('x', i \\ s.count + 1)
				end
				sum := sum + s.hash_code
				ring.put (s, slot)
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class STRINGS
