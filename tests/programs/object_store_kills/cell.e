-- A cell of a stored chain: the version of the chain it belongs to, and the next cell.

class CELL

creation
	make

feature

	version: INTEGER

	next: CELL

	make (v: INTEGER; n: CELL) is
		do
			version := v
			next := n
		end

end -- class CELL
