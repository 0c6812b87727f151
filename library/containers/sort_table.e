deferred class SORT_TABLE [K, G]
	-- A table that walks its pairs in ascending order of the keys.

inherit
	TABLE [K, G]
	TWOWAY_TRAVERSABLE

feature

end
