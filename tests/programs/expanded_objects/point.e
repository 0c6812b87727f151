-- A point with integer coordinates; expanded, so every entity of the type
-- holds its own point and assignment copies it.

expanded class POINT

creation
	make

feature

	x, y: INTEGER

	made: BOOLEAN
			-- Has the creation procedure run?

	make is
		do
			made := True
		end

	set (new_x, new_y: INTEGER) is
		do
			x := new_x
			y := new_y
		end

	move (dx, dy: INTEGER) is
		do
			x := x + dx
			y := y + dy
		end

	sum: INTEGER is
		do
			Result := x + y
		end

end -- class POINT
