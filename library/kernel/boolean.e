-- The basic type BOOLEAN, one byte. Its operators are compiled inline.

expanded class BOOLEAN

inherit
	BOOLEAN_REF

feature

	prefix "not": BOOLEAN is
		do
			Result := not Current
		end

	infix "and" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current and other
		end

	infix "and then" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current and then other
		end

	infix "or" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current or other
		end

	infix "or else" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current or else other
		end

	infix "xor" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current xor other
		end

	infix "implies" (other: BOOLEAN): BOOLEAN is
		do
			Result := Current implies other
		end

end -- class BOOLEAN
