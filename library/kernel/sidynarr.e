-- Growable array of integers with a heap sort.

class SIDYNARR

inherit
	IDYNARR

creation
	make

feature

	sort is
			-- Elements 0..count - 1 in ascending order; equal elements may change places.
		do
			heap_sort
		end

	heap_sort is
		local
			k: INTEGER
		do
			make_heap
			from
				k := count - 1
			until
				k < 1
			loop
				swap (0, k)
				sift_down (0, k - 1)
				k := k - 1
			end
		end

	make_heap is
			-- Order elements 0..count - 1 as a max-heap.
		local
			i: INTEGER
		do
			from
				i := count // 2 - 1
			until
				i < 0
			loop
				sift_down (i, count - 1)
				i := i - 1
			end
		end

	sift_down (i, last: INTEGER) is
			-- Restore the heap order below i within 0..last; ties stay, and of
			-- two equal children the left one wins.
		local
			j, l, m: INTEGER
		do
			from
				j := i
				m := -1
			until
				m = j
			loop
				l := 2 * j + 1
				m := j
				if l <= last and then item (l) > item (j) then
					m := l
				end
				if l + 1 <= last and then item (l + 1) > item (m) then
					m := l + 1
				end
				if m /= j then
					swap (j, m)
					j := m
					m := -1
				end
			end
		end

feature {NONE}

	swap (a, b: INTEGER) is
			-- Exchange elements a and b.
		local
			x: INTEGER
		do
			x := item (a)
			put (item (b), a)
			put (x, b)
		end

end -- class SIDYNARR
