-- A long-lived linked list rebuilt in rounds: each round builds a list of a
-- million nodes while the last round's list still lives, then drops the old
-- one and sums the new.

class ROUNDS

creation
	make

feature

	make is
		local
			io: BASIC_IO
			first, fresh, n: NODE
			i, round, sum: INTEGER
		do
			from
				round := 1
			until
				round > 20
			loop
				from
					fresh := Void
					i := 1
				until
					i > 1000000
				loop
					!!n.make (i + round, fresh)
					fresh := n
					i := i + 1
				end
				first := fresh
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

end -- class ROUNDS
