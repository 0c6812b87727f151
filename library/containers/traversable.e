-- A container that hands out iterators and counts those walking it.
-- Each heir keeps the cursor of its own iterator class and moves it
-- with `first', `next' and `inside'.

deferred class TRAVERSABLE

feature

	n_iter: INTEGER
			-- Number of iterators logged in on this container

	start (it: ITERATOR) is
			-- Put `it' on the first element, or finish it at once.
		do
			first (it)
			if inside (it) then
				it.check_in
			else
				it.log_out
			end
		end

	login is
		do
			n_iter := n_iter + 1
		end

	logout is
		do
			n_iter := n_iter - 1
		end

	first (it: ITERATOR) is
			-- Set the cursor of `it' to the first element.
		deferred
		end

	next (it: ITERATOR) is
			-- Move the cursor of `it' to the next element.
		deferred
		end

	inside (it: ITERATOR): BOOLEAN is
			-- Is the cursor of `it' on an element?
		deferred
		end

end -- class TRAVERSABLE
