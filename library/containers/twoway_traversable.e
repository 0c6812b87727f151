deferred class TWOWAY_TRAVERSABLE
	-- A traversable container that walks its elements in their order.

inherit
	TRAVERSABLE

feature

end
