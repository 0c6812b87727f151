-- A square that also knows its volume; describe is redefined once more.

class CUBE

inherit
	SQUARE
		redefine
			describe
		end

creation
	make

feature

	describe: STRING is
		do
			Result := "cube of volume "
			Result.append (format.i2s ("", area * edge))
		end

end -- class CUBE
