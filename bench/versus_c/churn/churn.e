-- Many short-lived small objects with a few kept: thirty million nodes, of
-- which every thousandth is kept in a list to the end.

class CHURN

creation
	make

feature

	make is
		local
			io: BASIC_IO
			kept, n: NODE
			i, sum, count: INTEGER
		do
			from
				i := 1
			until
				i > 30000000
			loop
				!!n.make (i, kept)
				sum := sum + n.value \\ 7
				if i \\ 1000 = 0 then
					kept := n
				end
				i := i + 1
			end
			from
				n := kept
			until
				n = Void
			loop
				sum := sum + n.value
				count := count + 1
				n := n.next
			end
			!!io
			io.put_integer (sum)
			io.put_integer (count)
			io.new_line
		end

end -- class CHURN
