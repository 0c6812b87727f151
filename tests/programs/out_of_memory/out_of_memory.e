-- A list that grows until the memory that the process may have runs out.

class OUT_OF_MEMORY

creation
	make

feature

	make is
		local
			first, n: NODE
			i: INTEGER
		do
			from
			until
				False
			loop
				!!n.make (i, first)
				first := n
				i := i + 1
			end
		end

end -- class OUT_OF_MEMORY
