-- A place on a line; expanded, so every entity holds its own.

expanded class PLACE

feature

	x: INTEGER

	set (new_x: INTEGER) is
		do
			x := new_x
		end

end -- class PLACE
