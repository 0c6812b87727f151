-- A cell of the kept list: a number, a label and the next cell.

class CELL

creation
	make

feature

	number: INTEGER

	label: STRING

	next: CELL

	make (n: INTEGER; after: CELL) is
		do
			number := n
			next := after
		end

	set_label (s: STRING) is
		do
			label := s
		end

end -- class CELL
