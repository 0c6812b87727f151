-- Reference class of INTEGER.

class INTEGER_REF

inherit
	COMPARABLE
		redefine
			compare
		end
	HASHABLE
	NUMERIC

feature

	item: INTEGER

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := item < other.item
		end

	compare (other: like Current): INTEGER is
			-- The difference of the two items.
		do
			Result := item - other.item
		end

	hash_code: INTEGER is
			-- Absolute value of item; the smallest INTEGER gives the largest.
		do
			Result := item.hash_code
		end

end -- class INTEGER_REF
