-- A container of elements.

deferred class COLLECTION [G]

inherit
	TRAVERSABLE

feature

	count: INTEGER
			-- Number of elements

	found: BOOLEAN
			-- Did the last `search' find an equal element?

	found_item: G
			-- The held element that the last successful `search' matched

	is_unique: BOOLEAN
			-- Does the container refuse an element equal to a held one?

	empty: BOOLEAN is
		do
			Result := count = 0
		end

end -- class COLLECTION
