-- The basic type CHARACTER: 8-bit values with codes 0 to 255. Its comparisons
-- are compiled inline; the routines give calls that are bound dynamically a target.

expanded class CHARACTER

inherit
	CHARACTER_REF
		redefine
			infix "<", compare, to_integer
		end

feature

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := to_integer < other.to_integer
		end

	compare (other: like Current): INTEGER is
			-- Code of Current - code of other.
		do
			Result := to_integer - other.to_integer
		end

	to_integer: INTEGER is
			-- Code, 0 to 255.
		do
			Result := c_char_code (Current)
		end

feature {NONE}

	c_char_code (c: CHARACTER): INTEGER is
		external "C"
		alias "RT_char_code"
		end

end -- class CHARACTER
