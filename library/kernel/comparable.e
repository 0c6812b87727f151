-- Objects with a total order, defined by "<" alone.

deferred class COMPARABLE

inherit
	PART_COMPARABLE

feature

	infix "<=" (other: like Current): BOOLEAN is
		do
			Result := not (other < Current)
		end

	compare (other: like Current): INTEGER is
			-- Negative, 0 or positive as Current is below, equal to or above other;
			-- callers test only the sign.
		do
			if Current < other then
				Result := -1
			elseif other < Current then
				Result := 1
			end
		end

end -- class COMPARABLE
