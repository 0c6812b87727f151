-- The basic type INTEGER: 32-bit signed values. Its operators are compiled
-- inline; the routines give calls that are bound dynamically a target.

expanded class INTEGER

inherit
	INTEGER_REF
		redefine
			infix "<", compare, hash_code
		end

feature

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := Current < other
		end

	compare (other: like Current): INTEGER is
			-- Current - other.
		do
			Result := Current - other
		end

	hash_code: INTEGER is
			-- Absolute value; the smallest INTEGER, which has none, gives the largest.
		do
			if Current >= 0 then
				Result := Current
			elseif Current < - 2147483647 then
				Result := 2147483647
			else
				Result := - Current
			end
		end

	prefix "-": INTEGER is
		do
			Result := - Current
		end

	infix "+" (other: INTEGER): INTEGER is
		do
			Result := Current + other
		end

	infix "-" (other: INTEGER): INTEGER is
		do
			Result := Current - other
		end

	infix "*" (other: INTEGER): INTEGER is
		do
			Result := Current * other
		end

	infix "/" (other: INTEGER): INTEGER is
			-- Quotient, truncated toward zero.
		do
			Result := Current / other
		end

	infix "//" (other: INTEGER): INTEGER is
			-- Quotient, truncated toward zero.
		do
			Result := Current // other
		end

	infix "\\" (other: INTEGER): INTEGER is
			-- Remainder, with the sign of Current.
		do
			Result := Current \\ other
		end

	infix "^" (other: INTEGER): INTEGER is
			-- Current raised to the power other.
		do
			Result := Current ^ other
		end

	bit_and (other: INTEGER): INTEGER is
		do
			Result := c_bit_and (Current, other)
		end

	bit_or (other: INTEGER): INTEGER is
		do
			Result := c_bit_or (Current, other)
		end

	bit_not: INTEGER is
		do
			Result := c_bit_not (Current)
		end

feature {NONE}

	c_bit_and (a, b: INTEGER): INTEGER is
		external "C"
		end

	c_bit_or (a, b: INTEGER): INTEGER is
		external "C"
		end

	c_bit_not (a: INTEGER): INTEGER is
		external "C"
		end

end -- class INTEGER
