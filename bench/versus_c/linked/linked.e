-- A linked structure walked: a chain of a million nodes built once, then summed
-- over and over.

class LINKED

creation
	make

feature

	make is
		local
			io: BASIC_IO
			first, n: NODE
			i, round, sum: INTEGER
		do
			from
				i := 1
			until
				i > 1000000
			loop
				!!n.make (i, first)
				first := n
				i := i + 1
			end
			from
				round := 1
			until
				round > 100
			loop
				from
					n := first
				until
					n = Void
				loop
					sum := sum + n.value
					n := n.next
				end
				round := round + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class LINKED
