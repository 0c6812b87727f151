-- First in, first out, in a circular buffer. The buffer grows when one
-- free slot is left, so `in' = `out' means empty; it starts with 16
-- slots, doubles and halves when less than a quarter is in use, never
-- below 16.

class QUEUE [G]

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

	in: INTEGER
			-- Position where the next value goes

	out: INTEGER
			-- Position of the oldest value

	store: ARRAY [G]
			-- The values from `out' on, wrapping after the capacity, up to the position before `in'

	make is
		do
			!!store.make (1, 16)
			in := 1
			out := 1
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both queues give equal values in the same order?
		local
			a, b, k: INTEGER
		do
			if other /= Void and then other.count = count then
				from
					a := out
					b := other.out
					k := 0
					Result := true
				until
					k = count or not Result
				loop
					Result := equal (store.item (a), other.store.item (b))
					a := (a \\ store.count) + 1
					b := (b \\ other.store.count) + 1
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
			-- The oldest value
		do
			Result := store.item (out)
		end

	remove is
			-- Take the oldest value off.
		do
			out := (out \\ store.count) + 1
			count := count - 1
			if store.count // 4 > count and store.count > 16 then
				relinearise (store.count // 2)
			end
		end

	empty: BOOLEAN is
		do
			Result := count = 0
		end

	put (x: G) is
		do
			if store.count - count = 1 then
				grow
			end
			store.put (x, in)
			count := count + 1
			in := (in \\ store.count) + 1
		end

	grow is
		do
			relinearise (2 * store.count)
		end

feature {NONE}

	relinearise (capacity: INTEGER) is
			-- Move the values in queue order to positions 1, 2, ... of a new
			-- array of `capacity' slots.
		local
			new_store: ARRAY [G]
			n: INTEGER
		do
			!!new_store.make (1, capacity)
			from
			until
				out = in
			loop
				n := n + 1
				new_store.put (store.item (out), n)
				out := (out \\ store.count) + 1
			end
			in := n + 1
			out := 1
			store := new_store
		end

end -- class QUEUE
