-- Append-only sequence in insertion order. Elements live in slots
-- that never move; `chain' links the used slots in insertion order
-- and the free slots into a free list.

class LIST [G]

inherit
	COLLECTION [G]
		redefine
			is_equal, copy
		end

creation
	make

feature

	chain: ARRAY [INTEGER]
			-- Next used slot after a used slot, next free slot after a free one; 0 at the end

	free: INTEGER
			-- First free slot, 0 when none

	last_i: INTEGER
			-- Last slot in insertion order, 0 when empty

	store: ARRAY [G]
			-- Element of each slot

	used: INTEGER
			-- First slot in insertion order, 0 when empty

	make (uniq: BOOLEAN) is
		local
			k: INTEGER
		do
			is_unique := uniq
			count := 0
			found := false
			free := 1
			used := 0
			last_i := 0
			!!chain.make (1, 16)
			!!store.make (1, 16)
			from
				k := 1
			until
				k = 16
			loop
				chain.put (k + 1, k)
				k := k + 1
			end
			chain.put (0, 16)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both lists hold the same objects in the same order?
		local
			a, b: INTEGER
		do
			if other /= Void then
				from
					a := used
					b := other.used
				until
					a = 0 or b = 0 or else store.item (a) /= other.store.item (b)
				loop
					a := chain.item (a)
					b := other.chain.item (b)
				end
				Result := a = 0 and b = 0
			end
		end

	copy (other: like Current) is
			-- Share the elements of `other', not its arrays.
		do
			standard_copy (other)
			store := clone (other.store)
			chain := clone (other.chain)
		end

	item (it: ITERATOR): G is
		local
			t: INT_ITER
		do
			t ?= it
			Result := store.item (t.cursor)
		end

	iterator: INT_ITER is
		do
			!!Result.make (Current)
			start (Result)
		end

	add (x: G) is
			-- Append `x', unless the list is unique and holds an equal element.
		local
			was_found, held: BOOLEAN
			s: INTEGER
		do
			if is_unique then
				was_found := found
				search (x)
				held := found
				found := was_found
			end
			if not held then
				if store.count = count then
					grow
				end
				s := free
				free := chain.item (s)
				chain.put (0, s)
				if last_i /= 0 then
					chain.put (s, last_i)
				else
					used := s
				end
				store.put (x, s)
				last_i := s
				count := count + 1
			end
		end

	search (x: G) is
			-- Find the first element that `x' `is_equal'.
		local
			s: INTEGER
		do
			from
				s := used
			until
				s = 0 or else x.is_equal (store.item (s))
			loop
				s := chain.item (s)
			end
			found := s /= 0
			if found then
				found_item := store.item (s)
			end
		end

	first (it: ITERATOR) is
		local
			t: INT_ITER
		do
			t ?= it
			t.set (used)
		end

	next (it: ITERATOR) is
		local
			t: INT_ITER
		do
			t ?= it
			t.set (chain.item (t.cursor))
		end

	inside (it: ITERATOR): BOOLEAN is
		local
			t: INT_ITER
		do
			t ?= it
			Result := t.cursor /= 0
		end

	grow is
			-- Double the slots; the new ones go to the front of the free list.
		local
			n, k: INTEGER
		do
			n := store.count
			chain.resize (1, 2 * n)
			store.resize (1, 2 * n)
			from
				k := n + 1
			until
				k = 2 * n
			loop
				chain.put (k + 1, k)
				k := k + 1
			end
			chain.put (free, 2 * n)
			free := n + 1
		end

end -- class LIST
