-- An animal whose kinds answer through selectors with BOOLEAN, CHARACTER
-- and REAL arguments and results, and whose attributes of every basic type
-- lie at other offsets in each kind.

deferred class ANIMAL

feature

	weight: REAL

	initial: CHARACTER

	tame: BOOLEAN

	legs: INTEGER is
		deferred
		end

	speak (loud: BOOLEAN; c: CHARACTER): STRING is
		do
			Result := "..."
		end

	heavier (r: REAL): BOOLEAN is
		do
			Result := weight > r
		end

	twin: like Current is
		do
			Result := clone (Current)
		end

end -- class ANIMAL
