-- Array: an index range from lower to upper over one storage area. store is
-- the base pointer, so that element i lies at store + i element sizes.

class ARRAY [G]

inherit
	ANY
		redefine
			is_equal, copy
		end

creation
	make

feature

	lower: INTEGER
			-- Index of the first element.

	special: ZOR_SPEC [G]
			-- The elements; element i is element i - lower of the area.

	store: POINTER
			-- The address element 0 would have; null when the array is empty.

	make (min, max: INTEGER) is
			-- Elements min..max, all 0, false, NUL or Void.
		do
			!! special.make (max - min + 1)
			lower := min
			store := special.base_address (min)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Same lower bound and the same elements?
		do
			Result := lower = other.lower and then special.is_equal (other.special)
		end

	copy (other: like Current) is
			-- Take other's bounds and a private copy of its elements.
		do
			if special = Void then
				!! special.make (0)
			end
			special.copy (other.special)
			lower := other.lower
			store := special.base_address (lower)
		end

	count: INTEGER is
			-- Number of elements.
		do
			Result := special.count
		end

	put (x: G; i: INTEGER) is
			-- Element i := x.
		do
			special.put (x, i - lower)
		end

	resize (min, max: INTEGER) is
			-- Bounds min..max; kept elements keep their indices, new ones are 0 or Void.
		do
			special.resize_shifted (max - min + 1, lower - min)
			store := special.base_address (min)
			lower := min
		end

	item (i: INTEGER): G is
			-- Element i.
		do
			Result := special.item (i - lower)
		end

	insert_after (x: G; i: INTEGER) is
			-- Element i + 1 := x, the elements above it moving up one place;
			-- the element at upper is lost.
		do
			if i < upper - 1 then
				move (i + 1, upper - 1, 1)
			end
			put (x, i + 1)
		end

	move (i, j, offset: INTEGER) is
			-- Move elements i..j by offset.
		do
			special.move (i - lower, j - lower, offset)
		end

	remove (i: INTEGER) is
			-- Remove element i, the elements above it moving down one place;
			-- the element at upper becomes 0 or Void.
		do
			if i < upper then
				move (i + 1, upper, -1)
			else
				special.clear_range (upper - lower, upper - lower)
			end
		end

	to_external: POINTER is
			-- Address of the first element.
		do
			Result := special.store
		end

	capacity: INTEGER is
			-- Number of elements.
		do
			Result := special.count
		end

	upper: INTEGER is
			-- Index of the last element.
		do
			Result := lower + special.count - 1
		end

	ra_zor_spec is
			-- Restore the base pointer after the array was read back from an object file.
		do
			store := special.base_address (lower)
		end

end -- class ARRAY
