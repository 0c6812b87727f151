-- Speaks, in capitals when loud, starting with the given character.

class DOG

inherit
	ANIMAL
		redefine
			speak
		end

creation
	make

feature

	age: INTEGER

	breed: STRING

	make is
		do
			weight := 12.5
			initial := 'd'
			tame := true
			breed := "mutt"
		end

	legs: INTEGER is
		do
			Result := 4
		end

	speak (loud: BOOLEAN; c: CHARACTER): STRING is
		do
			Result := "woof"
			if loud then
				Result := "WOOF"
			end
			Result := clone (Result)
			Result.put (c, 1)
		end

end -- class DOG
