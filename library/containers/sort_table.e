-- A table that walks its pairs in ascending order of the keys.

deferred class SORT_TABLE [K, G]

inherit
	TABLE [K, G]
	TWOWAY_TRAVERSABLE

feature

end -- class SORT_TABLE
