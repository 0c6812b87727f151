class TWOWAY_ITER
	-- Iterator of a container that walks in order.

inherit
	ITERATOR

feature

end
