-- Growable array of integers indexed from 0.

class IDYNARR

creation
	make

feature

	count: INTEGER
			-- 1 + the highest index written since creation or the last wipe_out.

	storage: ARRAY [INTEGER]
			-- The elements, from 0; Void until the first put.

	put (x: INTEGER; i: INTEGER) is
			-- Element i := x, growing the storage when i lies beyond it.
		do
			if storage = Void or else storage.capacity - 1 < i then
				grow (i)
			end
			if count <= i then
				count := i + 1
			end
			storage.put (x, i)
		end

	item (i: INTEGER): INTEGER is
			-- Element i; i must lie below the storage's capacity.
		do
			Result := storage.item (i)
		end

	grow (i: INTEGER) is
			-- Enlarge the storage so that index i fits: capacities run 3, 5, 9, 17 ...
		local
			c: INTEGER
		do
			if storage = Void then
				!! storage.make (0, 2)
				c := 3
			else
				c := 2 * storage.capacity - 1
			end
			from
			until
				c > i
			loop
				c := 2 * c - 1
			end
			storage.resize (0, c - 1)
		end

	make is
			-- An empty array without storage.
		do
		end

	wipe_out is
			-- count := 0; the storage and its elements stay.
		do
			count := 0
		end

end -- class IDYNARR
