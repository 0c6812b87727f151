-- A collection that walks its elements in ascending order.

deferred class SORTED_COLLECTION [G]

inherit
	COLLECTION [G]
	TWOWAY_TRAVERSABLE

feature

end -- class SORTED_COLLECTION
