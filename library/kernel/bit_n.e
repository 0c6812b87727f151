-- The value of a BIT n type: n bits in a character area, laid out by the
-- run-time library's bit-string functions.

class BIT_N

inherit
	ANY
		redefine
			is_equal, copy
		end

feature

	count: INTEGER
			-- Number of bits.

	special: ZOR_SPEC [CHARACTER]
			-- The bits.

	is_equal (other: like Current): BOOLEAN is
			-- Same number of bits and the same bits?
		do
			Result := count = other.count and then special.is_equal (other.special)
		end

	copy (other: like Current) is
			-- Take a private copy of other's bits.
		do
			if special = Void then
				!! special.make (0)
			end
			special.copy (other.special)
			count := other.count
		end

end -- class BIT_N
