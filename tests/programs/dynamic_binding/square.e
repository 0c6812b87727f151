class SQUARE

inherit
	SHAPE

creation
	make

feature

	edge: INTEGER

	make (e: INTEGER) is
		do
			edge := e
			name := "square"
			sides := 4
		end

	area: INTEGER is
		do
			Result := edge * edge
		end

end -- class SQUARE
