-- Pairs of a key and an item, the item of a greatest key given out
-- first. The keys form a max-heap at positions 1..`count': the key at
-- i is not less than the keys at 2i and 2i + 1. The arrays start with
-- 16 slots, double and halve when less than a quarter is in use, never
-- below 16.

class KEY_PRIORITY_QUEUE [K -> COMPARABLE, G]

inherit
	ANY
		redefine
			is_equal, copy
		end

creation
	make

feature

	count: INTEGER
			-- Number of pairs

	keys: ARRAY [K]
			-- The heap of keys

	store: ARRAY [G]
			-- The item of each key, at the same position

	make is
		do
			!!keys.make (1, 16)
			!!store.make (1, 16)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both queues hold equal pairs in the same heap layout?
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
					Result := equal (keys.item (i), other.keys.item (i)) and then equal (store.item (i), other.store.item (i))
					i := i + 1
				end
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			keys := clone (other.keys)
			store := clone (other.store)
		end

	item: G is
			-- The item of a greatest key
		do
			Result := store.item (1)
		end

	remove is
			-- Take the pair of a greatest key off.
		do
			keys.put (keys.item (count), 1)
			store.put (store.item (count), 1)
			count := count - 1
			if count > 0 then
				sift_down
			end
			if keys.count // 4 > count and keys.count > 16 then
				keys.resize (1, keys.count // 2)
				store.resize (1, store.count // 2)
			end
		end

	empty: BOOLEAN is
		do
			Result := count = 0
		end

	put (a_key: K; x: G) is
			-- Add `x' under `a_key'; a key equal to its parent's stays below it.
		local
			pos: INTEGER
		do
			count := count + 1
			if keys.count < count then
				keys.resize (1, 2 * keys.count)
				store.resize (1, 2 * store.count)
			end
			from
				pos := count
			until
				pos = 1 or else not (a_key > keys.item (pos // 2))
			loop
				keys.put (keys.item (pos // 2), pos)
				store.put (store.item (pos // 2), pos)
				pos := pos // 2
			end
			keys.put (a_key, pos)
			store.put (x, pos)
		end

	sift_down is
			-- Bottom-up: descend along the larger children to a leaf, climb
			-- back to where the pair at the root belongs, and shift the pairs
			-- on the path above that place up one level.
		local
			i: INTEGER
			moved_key, up_key: K
			moved_item, up_item: G
		do
			from
				i := 1
			until
				2 * i > count
			loop
				if 2 * i + 1 <= count and then keys.item (2 * i + 1) > keys.item (2 * i) then
					i := 2 * i + 1
				else
					i := 2 * i
				end
			end
			moved_key := keys.item (1)
			moved_item := store.item (1)
			from
			until
				not (keys.item (i) < moved_key)
			loop
				i := i // 2
			end
			from
			until
				i = 1
			loop
				up_key := keys.item (i)
				up_item := store.item (i)
				keys.put (moved_key, i)
				store.put (moved_item, i)
				moved_key := up_key
				moved_item := up_item
				i := i // 2
			end
			keys.put (moved_key, 1)
			store.put (moved_item, 1)
		end

end -- class KEY_PRIORITY_QUEUE
