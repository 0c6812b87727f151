-- Iterator whose cursor is a tree node or a position in a sorted array.

class TWI_ITER

inherit
	TWOWAY_ITER

creation
	make

feature

	cursor: INTEGER

	set (c: INTEGER) is
		do
			cursor := c
		end

end -- class TWI_ITER
