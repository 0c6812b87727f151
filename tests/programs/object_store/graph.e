-- The root of a stored graph: a ring of nodes, an array of nodes sharing them, an array of
-- integers, an array of a class of its own and a node that refers to itself.

class GRAPH

creation
	make

feature

	ring: NODE

	nodes: ARRAY [NODE]

	numbers: ARRAY [INTEGER]

	self: NODE

	labels: LABELS

	make (n: INTEGER) is
			-- A ring of n nodes; node i's other is node i // 2 + 1, so the later nodes share
			-- their others; nodes holds every node of the ring, in order.
		local
			i: INTEGER
			f: FORMAT
			node, last: NODE
			name: STRING
		do
			!!f
			!!nodes.make (1, n)
			!!numbers.make (0, n - 1)
			from
				i := 1
			until
				i > n
			loop
				name := "node "
				name.append (f.i2s ("", i))
				!!node.make (i * i, name)
				nodes.put (node, i)
				numbers.put (i * 3, i - 1)
				if last = Void then
					ring := node
				else
					last.set_next (node)
				end
				last := node
				i := i + 1
			end
			last.set_next (ring)
			from
				i := 1
			until
				i > n
			loop
				nodes.item (i).set_other (nodes.item (i // 2 + 1))
				i := i + 1
			end
			!!labels.make (-1, 1)
			labels.put ("minus one", -1)
			labels.put (nodes.item (n).name, 1)
			!!self.make (-1, "self")
			self.set_next (self)
		end

end -- class GRAPH
