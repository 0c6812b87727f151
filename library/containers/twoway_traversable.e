-- A traversable container that walks its elements in their order.

deferred class TWOWAY_TRAVERSABLE

inherit
	TRAVERSABLE

feature

end -- class TWOWAY_TRAVERSABLE
