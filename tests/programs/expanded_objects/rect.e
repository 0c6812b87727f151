-- A rectangle of two expanded points, itself expanded: copying a rectangle
-- copies its points too.

expanded class RECT

feature

	low, high: POINT

	area: INTEGER is
		do
			Result := (high.x - low.x) * (high.y - low.y)
		end

	grow (d: INTEGER) is
		do
			high.move (d, d)
		end

end -- class RECT
