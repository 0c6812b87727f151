class INT_ITER
	-- Iterator whose cursor is a slot of a list.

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

end
