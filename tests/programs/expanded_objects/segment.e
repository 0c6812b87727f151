-- A reference class with two expanded attributes: each segment owns its
-- two points, and a copy of a segment copies them.

class SEGMENT

feature

	start, finish: POINT

	set (a, b: POINT) is
		do
			start := a
			finish := b
		end

	shift (d: INTEGER) is
		do
			start.move (d, d)
			finish.move (d, d)
		end

end -- class SEGMENT
