-- Objects with a partial order, defined by "<" and "<=".

deferred class PART_COMPARABLE

feature

	infix "<" (other: like Current): BOOLEAN is
		deferred
		end

	infix "<=" (other: like Current): BOOLEAN is
		deferred
		end

	infix ">" (other: like Current): BOOLEAN is
		do
			Result := other < Current
		end

	infix ">=" (other: like Current): BOOLEAN is
		do
			Result := other <= Current
		end

end -- class PART_COMPARABLE
