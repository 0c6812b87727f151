-- Reference class of REAL.

class REAL_REF

inherit
	COMPARABLE
		redefine
			compare
		end
	NUMERIC

feature

	item: REAL

	infix "<" (other: like Current): BOOLEAN is
		do
			Result := item < other.item
		end

	compare (other: like Current): INTEGER is
			-- -1, 0 or 1.
		do
			Result := item.compare (other.item)
		end

end -- class REAL_REF
