-- A container of items under keys.

deferred class TABLE [K, G]

inherit
	TRAVERSABLE

feature

	count: INTEGER
			-- Number of pairs

	found: BOOLEAN
			-- Did the last `search' find an equal key?

	found_item: G
			-- The item of the pair that the last successful `search' matched

	found_key: K
			-- The held key that the last successful `search' matched

	is_unique: BOOLEAN
			-- Does the table refuse a pair whose key equals a held key?

	empty: BOOLEAN is
		do
			Result := count = 0
		end

end -- class TABLE
