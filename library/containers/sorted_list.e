-- Sorted list kept as a red-black tree in parallel arrays indexed by
-- node number. Node 0 is the shared black nil node; the nodes not in
-- the tree form a free list through `parent'. The tree obeys the
-- red-black rules: the root and nil are black, no red node has a red
-- child, and every path down to nil passes the same number of black
-- nodes. In-order position is the element order; equal elements keep
-- their insertion order. Elements are compared with `<' alone, which
-- orders them as the sign of `compare' does and lets the INTEGER
-- expansions compare inline, free of the overflow of an integer difference.

class SORTED_LIST [G -> COMPARABLE]

inherit
	SORTED_COLLECTION [G]
		redefine
			is_equal, copy
		end

creation
	make

feature

	color: ARRAY [CHARACTER]
			-- Colour of each node, 'r' or 'b'; nil is always 'b'

	free: INTEGER
			-- First node of the free list, 0 when none

	items: ARRAY [G]
			-- Element of each node

	left: ARRAY [INTEGER]
			-- Left child of each node, 0 for none

	parent: ARRAY [INTEGER]
			-- Parent of each node in the tree (0 for the root), next node of
			-- the free list for a free node; entry 0 is scratch for removal

	right: ARRAY [INTEGER]
			-- Right child of each node, 0 for none

	root: INTEGER
			-- Root node, 0 when empty

	make (uniq: BOOLEAN) is
		do
			is_unique := uniq
			count := 0
			found := false
			root := 0
			free := 1
			!!items.make (0, 16)
			!!color.make (0, 16)
			!!parent.make (0, 16)
			!!left.make (0, 16)
			!!right.make (0, 16)
			color.put ('b', 0)
			link_free (parent, 1, 16)
		end

	is_equal (other: like Current): BOOLEAN is
			-- Do both lists walk the same objects in the same order?
		local
			a, b: TWI_ITER
		do
			if other /= Void then
				from
					a := iterator
					b := other.iterator
				until
					a.finished or b.finished or else item (a) /= other.item (b)
				loop
					a.forth
					b.forth
				end
				Result := a.finished and b.finished
				a.stop
				b.stop
			end
		rescue
			if a /= Void then
				a.stop
			end
			if b /= Void then
				b.stop
			end
		end

	copy (other: like Current) is
		do
			standard_copy (other)
			items := clone (other.items)
			color := clone (other.color)
			parent := clone (other.parent)
			left := clone (other.left)
			right := clone (other.right)
		end

	item (it: ITERATOR): G is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := items.item (t.cursor)
		end

	remove (x: G) is
			-- Remove an element equal to `x', if one is held.
		local
			y, z, s, p: INTEGER
		do
			z := find_node (x)
			if z /= 0 then
				if left.item (z) = 0 or right.item (z) = 0 then
					y := z
				else
					y := successor (z)
				end
				s := left.item (y)
				if s = 0 then
					s := right.item (y)
				end
				p := parent.item (y)
				parent.put (p, s)
				if p = 0 then
					root := s
				elseif left.item (p) = y then
					left.put (s, p)
				else
					right.put (s, p)
				end
				if y /= z then
					items.put (items.item (y), z)
				end
				if color.item (y) = 'b' then
					remove_fixup (s)
				end
				count := count - 1
				free_node (y)
			end
		end

	iterator: TWI_ITER is
		do
			!!Result.make (Current)
			start (Result)
		end

	compact is
			-- Renumber the nodes breadth-first into arrays of half the size.
		local
			h, k, m: INTEGER
			new_items: ARRAY [G]
			new_color: ARRAY [CHARACTER]
			new_parent, new_left, new_right: ARRAY [INTEGER]
		do
			h := parent.count // 2
			!!new_items.make (0, h)
			!!new_color.make (0, h)
			!!new_parent.make (0, h)
			!!new_left.make (0, h)
			!!new_right.make (0, h)
			new_color.put ('b', 0)
			move_node (root, 1, new_items, new_color, new_parent, new_left, new_right)
			from
				k := 1
				m := 2
			until
				k = m
			loop
				if new_left.item (k) /= 0 then
					move_node (new_left.item (k), m, new_items, new_color, new_parent, new_left, new_right)
					new_left.put (m, k)
					m := m + 1
				end
				if new_right.item (k) /= 0 then
					move_node (new_right.item (k), m, new_items, new_color, new_parent, new_left, new_right)
					new_right.put (m, k)
					m := m + 1
				end
				k := k + 1
			end
			link_free (new_parent, count + 1, h)
			free := count + 1
			items := new_items
			color := new_color
			parent := new_parent
			left := new_left
			right := new_right
			root := 1
		end

	add (x: G) is
			-- Insert `x' after the equal elements already held, unless the
			-- list is unique and holds one.
		local
			n, p, gp, u: INTEGER
			refused: BOOLEAN
		do
			from
				n := root
			until
				n = 0 or refused
			loop
				if x < items.item (n) then
					p := n
					n := left.item (n)
				elseif is_unique and then not (items.item (n) < x) then
					refused := true
				else
					p := n
					n := right.item (n)
				end
			end
			if not refused then
				n := new_node (x)
				parent.put (p, n)
				color.put ('r', n)
				if p = 0 then
					root := n
				elseif x < items.item (p) then
					left.put (n, p)
				else
					right.put (n, p)
				end
				count := count + 1
				from
				until
					n = root or else color.item (parent.item (n)) /= 'r'
				loop
					p := parent.item (n)
					gp := parent.item (p)
					if left.item (gp) = p then
						u := right.item (gp)
						if u /= 0 and then color.item (u) = 'r' then
							color.put ('b', p)
							color.put ('b', u)
							color.put ('r', gp)
							n := gp
						else
							if right.item (p) = n then
								n := p
								rotate_left (n)
								p := parent.item (n)
								gp := parent.item (p)
							end
							color.put ('b', p)
							color.put ('r', gp)
							rotate_right (gp)
						end
					else
						u := left.item (gp)
						if u /= 0 and then color.item (u) = 'r' then
							color.put ('b', p)
							color.put ('b', u)
							color.put ('r', gp)
							n := gp
						else
							if left.item (p) = n then
								n := p
								rotate_right (n)
								p := parent.item (n)
								gp := parent.item (p)
							end
							color.put ('b', p)
							color.put ('r', gp)
							rotate_left (gp)
						end
					end
				end
			end
			color.put ('b', root)
		end

	search (x: G) is
		local
			n: INTEGER
		do
			n := find_node (x)
			found := n /= 0
			if found then
				found_item := items.item (n)
			end
		end

	first (it: ITERATOR) is
		local
			t: TWI_ITER
			n: INTEGER
		do
			t ?= it
			n := root
			if n /= 0 then
				from
				until
					left.item (n) = 0
				loop
					n := left.item (n)
				end
			end
			t.set (n)
		end

	next (it: ITERATOR) is
		local
			t: TWI_ITER
		do
			t ?= it
			t.set (successor (t.cursor))
		end

	inside (it: ITERATOR): BOOLEAN is
		local
			t: TWI_ITER
		do
			t ?= it
			Result := t.cursor /= 0
		end

	grow is
			-- Double the node capacity; nodes keep their numbers.
		local
			n: INTEGER
		do
			n := items.count - 1
			items.resize (0, 2 * n)
			color.resize (0, 2 * n)
			parent.resize (0, 2 * n)
			left.resize (0, 2 * n)
			right.resize (0, 2 * n)
			link_free (parent, n + 1, 2 * n)
			free := n + 1
		end

	find_node (x: G): INTEGER is
			-- A node whose element is equal to `x', 0 when none
		local
			n: INTEGER
		do
			from
				n := root
			until
				n = 0
			loop
				if x < items.item (n) then
					n := left.item (n)
				elseif items.item (n) < x then
					n := right.item (n)
				else
					Result := n
					n := 0
				end
			end
		end

	successor (node: INTEGER): INTEGER is
			-- Next node in order after `node', 0 after the last
		local
			n: INTEGER
		do
			n := node
			if right.item (n) /= 0 then
				from
					n := right.item (n)
				until
					left.item (n) = 0
				loop
					n := left.item (n)
				end
				Result := n
			else
				from
					Result := parent.item (n)
				until
					Result = 0 or else left.item (Result) = n
				loop
					n := Result
					Result := parent.item (n)
				end
			end
		end

	remove_fixup (node: INTEGER) is
			-- Restore the black heights after a black node was taken out
			-- above `node'.
		local
			x, p, w: INTEGER
		do
			from
				x := node
			until
				x = root or else color.item (x) /= 'b'
			loop
				p := parent.item (x)
				if left.item (p) /= x then
					w := left.item (p)
					if color.item (w) = 'r' then
						color.put ('b', w)
						color.put ('r', p)
						rotate_right (p)
						w := left.item (p)
					end
					if color.item (left.item (w)) = 'b' and color.item (right.item (w)) = 'b' then
						color.put ('r', w)
						x := p
					else
						if color.item (left.item (w)) = 'b' then
							color.put ('b', right.item (w))
							color.put ('r', w)
							rotate_left (w)
							w := left.item (p)
						end
						color.put (color.item (p), w)
						color.put ('b', p)
						color.put ('b', left.item (w))
						rotate_right (p)
						x := root
					end
				else
					w := right.item (p)
					if color.item (w) = 'r' then
						color.put ('b', w)
						color.put ('r', p)
						rotate_left (p)
						w := right.item (p)
					end
					if color.item (right.item (w)) = 'b' and color.item (left.item (w)) = 'b' then
						color.put ('r', w)
						x := p
					else
						if color.item (right.item (w)) = 'b' then
							color.put ('b', left.item (w))
							color.put ('r', w)
							rotate_right (w)
							w := right.item (p)
						end
						color.put (color.item (p), w)
						color.put ('b', p)
						color.put ('b', right.item (w))
						rotate_left (p)
						x := root
					end
				end
			end
			color.put ('b', x)
		end

	free_node (n: INTEGER) is
			-- Put `n' on the free list; compact when at most a quarter of
			-- the nodes is in use, never below the initial size.
		do
			parent.put (free, n)
			free := n
			if parent.count // 4 >= count and parent.count > 17 then
				compact
			end
		end

	new_node (x: G): INTEGER is
			-- A node from the free list holding `x', growing when all are in use
		do
			if parent.count - count = 1 then
				grow
			end
			Result := free
			free := parent.item (Result)
			items.put (x, Result)
			parent.put (0, Result)
			left.put (0, Result)
			right.put (0, Result)
		end

	rotate_left (n: INTEGER) is
		local
			y, p: INTEGER
		do
			y := right.item (n)
			right.put (left.item (y), n)
			if left.item (y) /= 0 then
				parent.put (n, left.item (y))
			end
			p := parent.item (n)
			parent.put (p, y)
			if p = 0 then
				root := y
			elseif left.item (p) = n then
				left.put (y, p)
			else
				right.put (y, p)
			end
			left.put (n, y)
			parent.put (y, n)
		end

	rotate_right (n: INTEGER) is
		local
			y, p: INTEGER
		do
			y := left.item (n)
			left.put (right.item (y), n)
			if right.item (y) /= 0 then
				parent.put (n, right.item (y))
			end
			p := parent.item (n)
			parent.put (p, y)
			if p = 0 then
				root := y
			elseif left.item (p) = n then
				left.put (y, p)
			else
				right.put (y, p)
			end
			right.put (n, y)
			parent.put (y, n)
		end

feature {NONE}

	link_free (a: ARRAY [INTEGER]; low, high: INTEGER) is
			-- Chain the nodes `low'..`high' into a free list ending at `high'.
		local
			k: INTEGER
		do
			from
				k := low
			until
				k = high
			loop
				a.put (k + 1, k)
				k := k + 1
			end
			a.put (0, high)
		end

	move_node (n, m: INTEGER; new_items: ARRAY [G]; new_color: ARRAY [CHARACTER]; new_parent, new_left, new_right: ARRAY [INTEGER]) is
			-- Copy node `n' to node `m' of the new arrays; its children's
			-- parent entries in the old arrays become `m'. The children
			-- keep their old numbers until they are moved in turn.
		do
			new_items.put (items.item (n), m)
			new_color.put (color.item (n), m)
			new_parent.put (parent.item (n), m)
			new_left.put (left.item (n), m)
			new_right.put (right.item (n), m)
			if left.item (n) /= 0 then
				parent.put (m, left.item (n))
			end
			if right.item (n) /= 0 then
				parent.put (m, right.item (n))
			end
		end

end -- class SORTED_LIST
