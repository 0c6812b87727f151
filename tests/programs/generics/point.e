-- A point held by value.

expanded class POINT

feature

	x, y: INTEGER

	set (a, b: INTEGER) is
		do
			x := a
			y := b
		end

	shifted (d: INTEGER): POINT is
		do
			Result.set (x + d, y + d)
		end

end -- class POINT
