deferred class SORTED_COLLECTION [G]
	-- A collection that walks its elements in ascending order.

inherit
	COLLECTION [G]
	TWOWAY_TRAVERSABLE

feature

end
