class TWI_ITER
	-- Iterator whose cursor is a tree node or a position in a sorted array.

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

end
