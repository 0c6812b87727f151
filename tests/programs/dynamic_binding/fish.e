-- Attributes that sort before the inherited ones move them in its layout.

class FISH

inherit
	ANIMAL

creation
	make

feature

	a_fin, b_fin: INTEGER

	make is
		do
			weight := 3.0
			initial := 'f'
			tame := true
		end

	legs: INTEGER is
		do
			Result := a_fin - b_fin
		end

end -- class FISH
