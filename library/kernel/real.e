-- The basic type REAL, an 8-byte floating-point value. Its operators are
-- compiled inline; the routines give calls that are bound dynamically a target.

expanded class REAL

inherit
	REAL_REF
		redefine
			infix "<", compare
		end

feature

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := Current < other
		end

	compare (other: like Current): INTEGER is
			-- -1, 0 or 1.
		do
			if Current < other then
				Result := -1
			elseif Current > other then
				Result := 1
			end
		end

	prefix "-": REAL is
		do
			Result := - Current
		end

	infix "+" (other: REAL): REAL is
		do
			Result := Current + other
		end

	infix "-" (other: REAL): REAL is
		do
			Result := Current - other
		end

	infix "*" (other: REAL): REAL is
		do
			Result := Current * other
		end

	infix "/" (other: REAL): REAL is
		do
			Result := Current / other
		end

	infix "^" (other: INTEGER): REAL is
			-- Current raised to the integer power other.
		do
			Result := Current ^ other
		end

end -- class REAL
