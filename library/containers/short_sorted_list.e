-- Short sorted list kept in one array: positions 1..`count' hold the
-- elements in ascending order; a new element goes in front of the
-- equal ones already held. The array grows and shrinks by `delta'.

class SHORT_SORTED_LIST [G -> COMPARABLE]

inherit
	SORTED_COLLECTION [G]
		redefine
			is_equal, copy
		end

creation
	make

feature

	delta: INTEGER
			-- Growth and shrink step of `items'

	items: ARRAY [G]
			-- Elements at positions 1..`count'; Void until the first insertion

	make (uniq: BOOLEAN) is
		do
			is_unique := uniq
			count := 0
			delta := 4
			found := false
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both lists hold equal elements at every position?
		local
			k: INTEGER
		do
			if other /= Void and then other.count = count then
				from
					k := 1
					Result := true
				until
					k > count or not Result
				loop
					Result := equal (items.item (k), other.items.item (k))
					k := k + 1
				end
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			items := clone (other.items)
		end

	item (it: ITERATOR): G is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := items.item (t.cursor)
		end

	iterator: TWI_ITER is
		do
			!!Result.make (Current)
			start (Result)
		end

	add (x: G) is
			-- Insert `x' in front of the equal elements, unless the list is
			-- unique and holds one.
		local
			pos: INTEGER
		do
			pos := lower_bound (x)
			if not is_unique or else pos > count or else x < items.item (pos) then
				if items = Void or else items.count = count then
					grow
				end
				count := count + 1
				if pos = count then
					items.put (x, pos)
				else
					items.insert_after (x, pos - 1)
				end
			end
		end

	search (x: G) is
		local
			pos: INTEGER
		do
			pos := lower_bound (x)
			found := pos <= count and then x >= items.item (pos)
			if found then
				found_item := items.item (pos)
			end
		end

	first (it: ITERATOR) is
		local
			t: TWI_ITER
		do
			t ?= it
			if count > 0 then
				t.set (1)
			else
				t.set (0)
			end
		end

	next (it: ITERATOR) is
		local
			t: TWI_ITER
		do
			t ?= it
			if t.cursor < count then
				t.set (t.cursor + 1)
			else
				t.set (0)
			end
		end

	inside (it: ITERATOR): BOOLEAN is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := t.cursor /= 0
		end

	lower_bound (x: G): INTEGER is
			-- First position whose element is not less than `x', `count' + 1 when none
		local
			low, mid: INTEGER
		do
			from
				low := 0
				Result := count + 1
			until
				Result - low = 1
			loop
				mid := (low + Result) // 2
				if items.item (mid) < x then
					low := mid
				else
					Result := mid
				end
			end
		end

	grow is
		do
			if items = Void then
				!!items.make (1, delta)
			else
				items.resize (1, items.count + delta)
			end
		end

	remove (x: G) is
			-- Remove the first element that is `x'.
		local
			k: INTEGER
		do
			from
				k := 1
			until
				k > count or else items.item (k) = x
			loop
				k := k + 1
			end
			if k <= count then
				items.remove (k)
				count := count - 1
				if items.count - delta > count and items.count > delta then
					shrink
				end
			end
		end

	shrink is
		do
			items.resize (1, items.count - delta)
		end

end -- class SHORT_SORTED_LIST
