-- First in, first out, each value at most once: a value that was ever
-- put is not queued again.

class WORKLIST [G -> COMPARABLE]

creation
	make

feature

	registered: SORTED_LIST [G]
			-- Every value ever put

	worklist: QUEUE [G]
			-- The values still to be taken

	make is
		do
			!!worklist.make
			!!registered.make (true)
		end

	item: G is
			-- The oldest value still to be taken
		do
			Result := worklist.item
		end

	remove is
		do
			worklist.remove
		end

	empty: BOOLEAN is
		do
			Result := worklist.empty
		end

	put (x: G) is
			-- Queue `x' unless it was ever put before.
		do
			registered.search (x)
			if not registered.found then
				registered.add (x)
				worklist.put (x)
			end
		end

end -- class WORKLIST
