-- Character strings, positions from 1 to count. The characters lie in a
-- character area of count + 1 elements ending in a NUL, so they are also a
-- C text. A string made from a literal shares the literal's bytes until its
-- first change; every change in place makes the area private first.

class STRING

inherit
	ANY
		redefine
			is_equal, copy
		end
	COMPARABLE
		redefine
			is_equal, copy, compare
		end
	HASHABLE
		redefine
			is_equal, copy
		end

creation
	make

feature

	count: INTEGER
			-- Number of characters.

	h_code: INTEGER
			-- Cached hash code; -1 until computed.

	special: ZOR_SPEC [CHARACTER]
			-- The characters, then a NUL.

	make (n: INTEGER) is
			-- n blanks.
		do
			!! special.make (n + 1)
			count := n
			special.fill (' ', n)
			h_code := -1
		end

	infix "<" (other: like Current): BOOLEAN is
			-- Does Current sort before other, byte by byte as values 0 to 255?
		do
			Result := c_less (to_external, other.to_external)
		end

	compare (other: like Current): INTEGER is
			-- -1, 0 or 1 by the same order as "<".
		do
			Result := c_compare (to_external, other.to_external)
		end

	hash_code: INTEGER is
			-- Hash of the characters, computed once.
		do
			if h_code = -1 then
				h_code := c_hash_code (to_external)
			end
			Result := h_code
		end

	to_lower is
			-- Turn the ASCII upper-case letters into lower case.
		do
			special.make_private
			c_to_lower (to_external)
			h_code := -1
		end

	to_upper is
			-- Turn the ASCII lower-case letters into upper case.
		do
			special.make_private
			c_to_upper (to_external)
			h_code := -1
		end

	is_equal (other: like Current): BOOLEAN is
			-- Same characters?
		do
			Result := count = other.count and then special.is_equal (other.special)
		end

	copy (other: like Current) is
			-- Take a private copy of other's characters.
		do
			if special = Void then
				!! special.make (0)
			end
			special.copy (other.special)
			count := other.count
			h_code := -1
		end

	fill (c: CHARACTER) is
			-- Every character := c.
		do
			special.make_private
			special.fill (c, count)
			h_code := -1
		end

	append (other: STRING) is
			-- Add other's characters at the end.
		local
			area: ZOR_SPEC [CHARACTER]
			copied: INTEGER
		do
			if other.count > 0 then
				!! area.make (count + other.count + 1)
				if count > 0 then
					copied := area.put_c (to_external, 0)
				end
				copied := area.put_c (other.to_external, count)
				special := area
				count := count + other.count
				h_code := -1
			end
		end

	prepend (other: STRING) is
			-- Add other's characters at the front.
		local
			area: ZOR_SPEC [CHARACTER]
			copied: INTEGER
		do
			if other.count > 0 then
				!! area.make (count + other.count + 1)
				copied := area.put_c (other.to_external, 0)
				if count > 0 then
					copied := area.put_c (to_external, other.count)
				end
				special := area
				count := count + other.count
				h_code := -1
			end
		end

	put (c: CHARACTER; i: INTEGER) is
			-- Character i := c. A NUL cuts the string: count becomes i and the
			-- area i + 1 elements, both NUL.
		do
			special.make_private
			if c = '%U' then
				special.resize (i + 1)
				count := i
				special.put (c, i)
			end
			special.put (c, i - 1)
			h_code := -1
		end

	item (i: INTEGER): CHARACTER is
			-- Character i.
		do
			Result := special.item (i - 1)
		end

	empty: BOOLEAN is
			-- Has the string no characters?
		do
			Result := count = 0
		end

	to_external: POINTER is
			-- The characters as a NUL-ended C text.
		do
			Result := special.store
		end

	substring (i, j: INTEGER): STRING is
			-- A new string of the characters i..j.
		local
			copied: INTEGER
		do
			!! Result.make (j - i + 1)
			copied := Result.special.put_c (special.c_substring (i - 1, j - 1), 0)
		end

	set_special (area: ZOR_SPEC [CHARACTER]) is
			-- Adopt area, whose last element is the NUL.
		do
			special := area
			count := area.count - 1
			h_code := -1
		end

feature {NONE}

	c_less (a, b: POINTER): BOOLEAN is
		external "C"
		alias "RTC2_less"
		end

	c_compare (a, b: POINTER): INTEGER is
		external "C"
		alias "RTC2_compare"
		end

	c_hash_code (text: POINTER): INTEGER is
		external "C"
		alias "RTC2_hash_code"
		end

	c_to_lower (text: POINTER) is
		external "C"
		alias "RTC2_to_lower"
		end

	c_to_upper (text: POINTER) is
		external "C"
		alias "RTC2_to_upper"
		end

end -- class STRING
