-- A right triangle; its area is an attribute that redeclares the parent's function.

class TRIANGLE

inherit
	SHAPE
		redefine
			area
		end

creation
	make

feature

	area: INTEGER

	a, b: INTEGER

	make (x, y: INTEGER) is
		do
			a := x
			b := y
			area := x * y // 2
			name := "triangle"
			sides := 3
		end

end -- class TRIANGLE
