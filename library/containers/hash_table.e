-- Chained hash table with a bucket count fixed at creation. Pairs live
-- in slots that never move; `chain' links the slots of one bucket, the
-- newest first, and the free slots into a free list.

class HASH_TABLE [K -> HASHABLE, G]

inherit
	TABLE [K, G]
		redefine
			is_equal, copy
		end

creation
	make

feature

	buckets: ARRAY [INTEGER]
			-- First slot of each bucket's chain, 0 for an empty bucket

	chain: ARRAY [INTEGER]
			-- Next slot of the same bucket after a used slot, next free slot after a free one

	free: INTEGER
			-- First free slot, 0 when none

	keys: ARRAY [K]
			-- Key of each slot

	modulus: INTEGER
			-- Number of buckets

	store: ARRAY [G]
			-- Item of each slot

	make (uniq: BOOLEAN; m: INTEGER) is
		local
			s: INTEGER
		do
			is_unique := uniq
			modulus := m
			count := 0
			free := 1
			found := false
			!!buckets.make (1, m)
			!!chain.make (1, 16)
			!!store.make (1, 16)
			!!keys.make (1, 16)
			from
				s := 1
			until
				s = 16
			loop
				chain.put (s + 1, s)
				s := s + 1
			end
			chain.put (0, 16)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both tables have the same buckets, each chain pairing
			-- equal keys with the same items?
		local
			b, s, t: INTEGER
		do
			if other /= Void and then other.modulus = modulus then
				from
					b := 1
					Result := true
				until
					b > modulus or not Result
				loop
					from
						s := buckets.item (b)
						t := other.buckets.item (b)
					until
						s = 0 or t = 0 or else not (equal (keys.item (s), other.keys.item (t)) and store.item (s) = other.store.item (t))
					loop
						s := chain.item (s)
						t := other.chain.item (t)
					end
					Result := s = 0 and t = 0
					b := b + 1
				end
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			buckets := clone (other.buckets)
			keys := clone (other.keys)
			store := clone (other.store)
			chain := clone (other.chain)
		end

	put (x: G; a_key: K) is
			-- Put `x' under `a_key' at the front of its bucket's chain, unless
			-- the table is unique and already holds an equal key.
		local
			b, s: INTEGER
		do
			b := bucket (a_key)
			if not is_unique or else not has_key_in_chain (buckets.item (b), a_key) then
				if store.count <= count then
					grow
				end
				s := free
				keys.put (a_key, s)
				store.put (x, s)
				free := chain.item (s)
				chain.put (buckets.item (b), s)
				buckets.put (s, b)
				count := count + 1
			end
		end

	search (a_key: K) is
			-- Find the newest pair whose key `a_key' `is_equal'.
		local
			s: INTEGER
		do
			found := false
			from
				s := buckets.item (bucket (a_key))
			until
				s = 0 or else a_key.is_equal (keys.item (s))
			loop
				s := chain.item (s)
			end
			if s /= 0 then
				found_item := store.item (s)
				found := true
				found_key := keys.item (s)
			end
		end

	first (it: ITERATOR) is
		local
			t: PAIR_ITER
		do
			t ?= it
			go_to_bucket (t, next_bucket (0))
		end

	next (it: ITERATOR) is
		local
			t: PAIR_ITER
		do
			t ?= it
			if chain.item (t.j) /= 0 then
				t.set (t.i, chain.item (t.j))
			else
				go_to_bucket (t, next_bucket (t.i))
			end
		end

	inside (it: ITERATOR): BOOLEAN is
		local
			t: PAIR_ITER
		do
			t ?= it
			Result := t.j /= 0
		end

	grow is
			-- Double the slots; the new ones go to the front of the free list.
		local
			n, s: INTEGER
		do
			n := store.count
			chain.resize (1, 2 * n)
			store.resize (1, 2 * n)
			keys.resize (1, 2 * n)
			from
				s := n + 1
			until
				s = 2 * n
			loop
				chain.put (s + 1, s)
				s := s + 1
			end
			chain.put (free, 2 * n)
			free := n + 1
		end

	has_key_in_chain (slot: INTEGER; a_key: K): BOOLEAN is
			-- Does the chain from `slot' hold a key that `a_key' `is_equal'?
		local
			s: INTEGER
		do
			from
				s := slot
			until
				s = 0 or Result
			loop
				Result := a_key.is_equal (keys.item (s))
				s := chain.item (s)
			end
		end

feature {NONE}

	bucket (a_key: K): INTEGER is
			-- Bucket of `a_key', from 1 to `modulus'. A hash code is meant to
			-- be non-negative; a negative one still lands in range.
		local
			h: INTEGER
		do
			h := a_key.hash_code \\ modulus
			if h < 0 then
				h := h + modulus
			end
			Result := h + 1
		end

	next_bucket (b: INTEGER): INTEGER is
			-- First bucket after `b' whose chain is not empty, 0 when none
		do
			from
				Result := b + 1
			until
				Result > modulus or else buckets.item (Result) /= 0
			loop
				Result := Result + 1
			end
			if Result > modulus then
				Result := 0
			end
		end

	go_to_bucket (t: PAIR_ITER; b: INTEGER) is
			-- Put `t' on the newest pair of bucket `b', or off the table when `b' is 0.
		do
			if b = 0 then
				t.set (0, 0)
			else
				t.set (b, buckets.item (b))
			end
		end

end -- class HASH_TABLE
