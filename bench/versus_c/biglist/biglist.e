-- A large live set built again and again: thirteen rounds, each building a
-- list of four million nodes, summing it and dropping it.

class BIGLIST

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
				round := 1
			until
				round > 13
			loop
				from
					first := Void
					i := 1
				until
					i > 4000000
				loop
					!!n.make (i + round, first)
					first := n
					i := i + 1
				end
				from
					n := first
				until
					n = Void
				loop
					sum := sum + n.value
					n := n.next
				end
				first := Void
				round := round + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

end -- class BIGLIST
