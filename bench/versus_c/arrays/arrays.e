-- Random-size arrays: five million integer arrays of 1 to 256 elements, each
-- held in a ring of a thousand until the ring comes round to it again.

class ARRAYS

creation
	make

feature

	make is
		local
			io: BASIC_IO
			ring: ARRAY [ARRAY [INTEGER]]
			a: ARRAY [INTEGER]
			i, x, size, slot, sum: INTEGER
		do
			!!ring.make (1, 1000)
			from
				i := 1
				x := 1
			until
				i > 5000000
			loop
				x := x * 1103515245 + 12345
				size := (x // 65536) \\ 256
				if size < 0 then
					size := -size
				end
				size := size + 1
				slot := i \\ 1000 + 1
				a := ring.item (slot)
				if a /= Void then
					sum := sum + a.item (a.upper) + a.item (1) + a.count
				end
				!!a.make (1, size)
				a.put (i, 1)
				a.put (size, size)
				ring.put (a, slot)
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class ARRAYS
