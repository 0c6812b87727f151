-- Iterator of a container that walks in order.

class TWOWAY_ITER

inherit
	ITERATOR

feature

end -- class TWOWAY_ITER
