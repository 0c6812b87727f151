-- Objects of middle life: an array of a hundred thousand nodes overwritten
-- slot by slot, twenty million times, so that each node lives for a hundred
-- thousand others.

class MIDDLE

creation
	make

feature

	make is
		local
			io: BASIC_IO
			slots: ARRAY [NODE]
			n: NODE
			i, slot, sum: INTEGER
		do
			!!slots.make (1, 100000)
			from
				i := 1
			until
				i > 20000000
			loop
				slot := i \\ 100000 + 1
				n := slots.item (slot)
				if n /= Void then
					sum := sum + n.value \\ 11
				end
				!!n.make (i, Void)
				slots.put (n, slot)
				i := i + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class MIDDLE
