-- Storage areas stay inside their bounds: a substring, a move or a fill
-- that would reach past either end of its area is refused with an exception
-- before anything is read or written; at the ends each works.

class AREA_BOUNDS

creation
	make

feature

	io: BASIC_IO

	numbers: ARRAY [INTEGER]

	make is
		local
			s: STRING
		do
			!!io
			s := "hello"
			show ("substring at both ends", s.substring (1, 5))
			show ("empty substring past the end", s.substring (9, 8))
			show ("substring past the end", substring (s, 3, 40))
			show ("substring before the start", substring (s, -1, 2))
			show ("text kept", s)
			!!numbers.make (1, 4)
			numbers.put (1, 1)
			numbers.put (2, 2)
			numbers.put (3, 3)
			numbers.put (4, 4)
			numbers.move (2, 3, 1)
			show_numbers ("moved to the top")
			io.put_string (moved (1, 4, 1))
			io.put_string (moved (0, 2, 1))
			io.put_string (moved (1, 2, -1))
			show_numbers ("kept")
		end

	substring (s: STRING; i, j: INTEGER): STRING is
			-- s.substring (i, j), or "refused" when it raises.
		local
			failed: BOOLEAN
		do
			if failed then
				Result := "refused"
			else
				Result := s.substring (i, j)
			end
		rescue
			failed := true
			retry
		end

	moved (i, j, offset: INTEGER): STRING is
			-- "refused" when numbers.move (i, j, offset) raises.
		local
			failed: BOOLEAN
		do
			if failed then
				Result := "move refused%N"
			else
				numbers.move (i, j, offset)
				Result := "moved%N"
			end
		rescue
			failed := true
			retry
		end

	show (what, text: STRING) is
		do
			io.put_string (what)
			io.put_string (": <")
			io.put_string (text)
			io.put_string (">%N")
		end

	show_numbers (what: STRING) is
		local
			i: INTEGER
		do
			io.put_string (what)
			io.put_string (":")
			from
				i := numbers.lower
			until
				i > numbers.upper
			loop
				io.put_string (" ")
				io.put_integer (numbers.item (i))
				i := i + 1
			end
			io.new_line
		end

end -- class AREA_BOUNDS
