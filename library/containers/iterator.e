-- A walk over a traversable container. The container moves it;
-- the iterator logs itself in while it walks, so that the container
-- counts it once, and out when the walk is over.

class ITERATOR

feature

	finished: BOOLEAN
			-- Is the walk over?

	logged_in: BOOLEAN
			-- Is this iterator counted in the partner's `n_iter'?

	partner: TRAVERSABLE
			-- The container walked

	make (p: TRAVERSABLE) is
		do
			partner := p
			logged_in := false
		end

	forth is
			-- Move to the next element; finish after the last one.
		do
			partner.next (Current)
			if not inside then
				log_out
			end
		end

	stop is
			-- Leave the walk early.
		do
			if not finished then
				log_out
			end
		end

	inside: BOOLEAN is
			-- Is the cursor on an element?
		do
			Result := partner.inside (Current)
		end

	check_in is
			-- Start walking when on an element; count the walk once.
		do
			finished := not inside
			if not finished and not logged_in then
				partner.login
				logged_in := true
			end
		end

	log_out is
			-- End the walk; uncount it if it was counted.
		do
			finished := true
			if logged_in then
				logged_in := false
				partner.logout
			end
		end

end -- class ITERATOR
