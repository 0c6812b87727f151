-- Iterator whose cursor is a slot of a list.

class INT_ITER

inherit
	ITERATOR

creation
	make

feature

	cursor: INTEGER

	set (c: INTEGER) is
		do
			cursor := c
		end

end -- class INT_ITER
