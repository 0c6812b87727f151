-- Storage area: a block of elements numbered from 0, allocated outside the
-- collected heap, or the borrowed bytes of a string literal until the first
-- change. Every operation is one call of the run-time library's storage-area
-- functions, which find the four attributes by the class.

class ZOR_SPEC [G]

inherit
	ANY
		redefine
			is_equal, copy
		end

creation
	make

feature

	count: INTEGER
			-- Number of elements.

	exchg: G
			-- Exchange slot: put leaves the value here for the run-time
			-- library to store; item finds the loaded element here.

	lit: BOOLEAN
			-- Is the storage a literal's bytes, to be copied before any change?

	store: POINTER
			-- The elements; null when count is 0.

	make (n: INTEGER) is
			-- Hold n elements, all 0 or Void.
		do
			c_area_make (Current, n)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Same count and the same elements?
		do
			Result := c_area_is_equal (Current, other)
		end

	copy (other: like Current) is
			-- Release the own storage and take a private duplicate of other's.
		do
			if other /= Current then
				c_area_copy (Current, other)
			end
		end

	fill (c: CHARACTER; n: INTEGER) is
			-- Set the first n bytes to c.
		do
			c_area_fill (Current, c, n)
		end

	put_c (text: POINTER; offset: INTEGER): INTEGER is
			-- Copy the C text with its NUL to the byte offset; the number of bytes copied.
		do
			Result := c_area_from_c (Current, text, offset)
		end

	put (x: G; i: INTEGER) is
			-- Element i := x.
		do
			exchg := x
			put_exchg (i)
		end

	resize (n: INTEGER) is
			-- Hold n elements, keeping the first ones; none for n <= 0.
		do
			c_area_make (Current, n)
		end

	item (i: INTEGER): G is
			-- Element i.
		do
			get_exchg (i)
			Result := exchg
		end

	move (i, j, offset: INTEGER) is
			-- Move elements i..j by offset and clear the places they left.
		do
			c_area_move (Current, i, j, offset)
		end

	make_private is
			-- Copy borrowed storage into storage of its own.
		do
			c_area_unshare (Current)
		end

	c_substring (i, j: INTEGER): POINTER is
			-- A new C text of the characters i..j.
		do
			Result := c_area_substring_c (Current, i, j)
		end

	put_exchg (i: INTEGER) is
			-- Element i := exchg.
		do
			c_area_put (Current, i)
		end

	get_exchg (i: INTEGER) is
			-- exchg := element i.
		do
			c_area_item (Current, i)
		end

	clear_range (i, j: INTEGER) is
			-- Elements i..j := 0 or Void.
		do
			c_area_unshare_clear (Current, i, j)
		end

	resize_shifted (n, offset: INTEGER) is
			-- Hold n elements, old element k moving to k + offset.
		do
			c_area_resize (Current, n, offset)
		end

	base_address (first: INTEGER): POINTER is
			-- The address element 0 would have if the elements were numbered from first.
		do
			Result := c_area_base_address (Current, first)
		end

	all_default: BOOLEAN is
			-- Is every element 0 or Void?
		do
			Result := c_area_all_default (Current)
		end

feature {NONE}

	c_area_make (area: ANY; n: INTEGER) is
		external "C"
		alias "RT_area_make"
		end

	c_area_is_equal (area, other: ANY): BOOLEAN is
		external "C"
		alias "RT_area_is_equal"
		end

	c_area_copy (area, other: ANY) is
		external "C"
		alias "RT_area_copy"
		end

	c_area_fill (area: ANY; c: CHARACTER; n: INTEGER) is
		external "C"
		alias "RT_area_fill"
		end

	c_area_from_c (area: ANY; text: POINTER; offset: INTEGER): INTEGER is
		external "C"
		alias "RT_area_from_c"
		end

	c_area_move (area: ANY; i, j, offset: INTEGER) is
		external "C"
		alias "RT_area_move"
		end

	c_area_unshare (area: ANY) is
		external "C"
		alias "RT_area_unshare"
		end

	c_area_substring_c (area: ANY; i, j: INTEGER): POINTER is
		external "C"
		alias "RT_area_substring_c"
		end

	c_area_put (area: ANY; i: INTEGER) is
		external "C"
		alias "RT_area_put"
		end

	c_area_item (area: ANY; i: INTEGER) is
		external "C"
		alias "RT_area_item"
		end

	c_area_unshare_clear (area: ANY; i, j: INTEGER) is
		external "C"
		alias "RT_area_unshare_clear"
		end

	c_area_resize (area: ANY; n, offset: INTEGER) is
		external "C"
		alias "RT_area_resize"
		end

	c_area_base_address (area: ANY; first: INTEGER): POINTER is
		external "C"
		alias "RT_area_base_address"
		end

	c_area_all_default (area: ANY): BOOLEAN is
		external "C"
		alias "RT_area_all_default"
		end

end -- class ZOR_SPEC
