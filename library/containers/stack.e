-- Last in, first out. The array starts with 16 slots, doubles when
-- full and halves when less than a quarter is in use, never below 16.

class STACK [G]

inherit
	ANY
		redefine
			is_equal, copy
		end

creation
	make

feature

	count: INTEGER
			-- Number of values

	store: ARRAY [G]
			-- Values at positions 1..`count', the top at `count'

	make is
		do
			!!store.make (1, 16)
			count := 0
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both stacks hold equal values at every position?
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
					Result := equal (store.item (k), other.store.item (k))
					k := k + 1
				end
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			store := clone (other.store)
		end

	item: G is
			-- The top value
		do
			Result := store.item (count)
		end

	remove is
			-- Take the top value off.
		do
			count := count - 1
			if store.count // 4 > count and store.count > 16 then
				store.resize (1, store.count // 2)
			end
		end

	empty: BOOLEAN is
		do
			Result := count = 0
		end

	put (x: G) is
		do
			count := count + 1
			if store.count < count then
				store.resize (1, 2 * store.count)
			end
			store.put (x, count)
		end

end -- class STACK
