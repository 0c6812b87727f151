-- Deep recursion building short-lived nodes: each level of a recursion ten
-- thousand deep makes a node chained to its caller's and a temporary one;
-- both die when the level returns.

class RECURSION

creation
	make

feature

	make is
		local
			io: BASIC_IO
			round, sum: INTEGER
		do
			from
				round := 1
			until
				round > 1000
			loop
				sum := sum + descend (10000, Void)
				round := round + 1
			end
			!!io
			io.put_integer (sum)
			io.new_line
		end

	descend (n: INTEGER; caller: NODE): INTEGER is
			-- The values of the nodes made on the way down to level 0.
		local
			here, temporary: NODE
		do
			!!here.make (n, caller)
			!!temporary.make (n \\ 7, here)
			Result := temporary.value + temporary.next.value
			if n > 0 then
				Result := Result + descend (n - 1, here)
			end
			if caller /= Void then
				Result := Result - caller.value \\ 3
			end
		end

end -- class RECURSION
