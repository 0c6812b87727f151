-- Short table kept in two parallel arrays: positions 1..`count' hold
-- the keys in ascending order and their items; a new equal key goes in
-- front of the equal ones already held. The arrays grow and shrink by
-- `delta'.

class SHORT_SORTED_TABLE [K -> COMPARABLE, G]

inherit
	SORT_TABLE [K, G]
		redefine
			is_equal, copy
		end

creation
	make

feature

	delta: INTEGER
			-- Growth and shrink step of `items' and `keys'

	items: ARRAY [G]
			-- Items at positions 1..`count'; Void until the first insertion

	keys: ARRAY [K]
			-- Keys at positions 1..`count', ascending; Void until the first insertion

	make (uniq: BOOLEAN) is
		do
			is_unique := uniq
			count := 0
			delta := 4
			found := false
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both tables hold the same keys with equal items at every position?
		local
			i: INTEGER
		do
			if other /= Void and then other.count = count then
				from
					i := 1
					Result := true
				until
					i > count or not Result
				loop
					Result := keys.item (i) = other.keys.item (i) and then equal (items.item (i), other.items.item (i))
					i := i + 1
				end
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			items := clone (other.items)
			keys := clone (other.keys)
		end

	item (it: ITERATOR): G is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := items.item (t.cursor)
		end

	key (it: ITERATOR): K is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := keys.item (t.cursor)
		end

	iterator: TWI_ITER is
		do
			!!Result.make (Current)
			start (Result)
		end

	put (x: G; a_key: K) is
			-- Put `x' under `a_key' in front of the equal keys, unless the
			-- table is unique and holds one.
		local
			pos: INTEGER
		do
			pos := lower_bound (a_key)
			if not is_unique or else pos > count or else a_key < keys.item (pos) then
				if items = Void or else items.count = count then
					grow
				end
				count := count + 1
				if pos = count then
					items.put (x, pos)
					keys.put (a_key, pos)
				else
					items.insert_after (x, pos - 1)
					keys.insert_after (a_key, pos - 1)
				end
			end
		end

	search (a_key: K) is
		local
			pos: INTEGER
		do
			pos := lower_bound (a_key)
			found := pos <= count and then a_key >= keys.item (pos)
			if found then
				found_item := items.item (pos)
				found_key := keys.item (pos)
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

	lower_bound (a_key: K): INTEGER is
			-- First position whose key is not less than `a_key', `count' + 1 when none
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
				if keys.item (mid) < a_key then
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
				!!keys.make (1, delta)
			else
				items.resize (1, items.count + delta)
				keys.resize (1, keys.count + delta)
			end
		end

	remove (a_key: K) is
			-- Remove the first pair whose key is `a_key'.
		local
			i: INTEGER
		do
			from
				i := 1
			until
				i > count or else keys.item (i) = a_key
			loop
				i := i + 1
			end
			if i <= count then
				items.remove (i)
				keys.remove (i)
				count := count - 1
				if items.count - delta > count and items.count > delta then
					shrink
				end
			end
		end

	shrink is
		do
			items.resize (1, items.count - delta)
			keys.resize (1, keys.count - delta)
		end

end -- class SHORT_SORTED_TABLE
