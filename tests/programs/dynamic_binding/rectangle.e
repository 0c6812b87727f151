class RECTANGLE

inherit
	SHAPE
		redefine
			describe
		end

creation
	make

feature

	breadth, length: INTEGER

	make (b, l: INTEGER) is
		do
			breadth := b
			length := l
			name := "rectangle"
			sides := 4
		end

	area: INTEGER is
		do
			Result := breadth * length
		end

	describe: STRING is
		do
			Result := clone (name)
			Result.append (" ")
			Result.append (format.i2s ("", breadth))
			Result.append ("x")
			Result.append (format.i2s ("", length))
		end

end -- class RECTANGLE
