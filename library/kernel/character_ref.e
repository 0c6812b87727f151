-- Reference class of CHARACTER.

class CHARACTER_REF

inherit
	COMPARABLE
		redefine
			compare
		end

feature

	item: CHARACTER

	infix "<" (other: like Current): BOOLEAN is
			-- Codes compare unsigned, 0 to 255.
		do
			Result := item.to_integer < other.item.to_integer
		end

	compare (other: like Current): INTEGER is
		do
			Result := to_integer - other.to_integer
		end

	to_integer: INTEGER is
			-- Code of item, 0 to 255.
		do
			Result := item.to_integer
		end

end -- class CHARACTER_REF
