-- Its legs are an attribute that effects the deferred function; never heavy.

class BIRD

inherit
	ANIMAL
		redefine
			heavier
		end

creation
	make

feature

	legs: INTEGER

	make is
		do
			legs := 2
			weight := 0.25
			initial := 'b'
		end

	heavier (r: REAL): BOOLEAN is
		do
			Result := false
		end

end -- class BIRD
