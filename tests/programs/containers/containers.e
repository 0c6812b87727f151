-- The list, hash table, stack and queue of the class library: adding,
-- searching, removal, growth past their first 16 slots and iteration;
-- a hash table, which hands out no iterator, is walked with one of its own.

class CONTAINERS

creation
	make

feature

	io: BASIC_IO

	make is
		do
			!!io
			lists
			tables
			stacks
			queues
		end

	lists is
		local
			l: LIST [STRING]
			u: LIST [STRING]
			n: LIST [INTEGER]
			it: INT_ITER
			i, sum: INTEGER
		do
			!!l.make (false)
			l.add ("pear")
			l.add ("apple")
			l.add ("pear")
			!!u.make (true)
			u.add ("pear")
			u.add ("apple")
			u.add ("pear")
			io.put_string ("list counts ")
			io.put_integer (l.count)
			io.put_string (" and unique ")
			io.put_integer (u.count)
			io.new_line
			from
				it := l.iterator
			until
				it.finished
			loop
				io.put_string (l.item (it))
				io.put_string (" ")
				it.forth
			end
			io.new_line
			u.search ("apple")
			if u.found then
				io.put_string ("found ")
				io.put_string (u.found_item)
				io.new_line
			end
			u.search ("plum")
			if not u.found then
				io.put_string ("no plum%N")
			end
			!!n.make (false)
			from
				i := 1
			until
				i > 40
			loop
				n.add (i)
				i := i + 1
			end
			from
				it := n.iterator
			until
				it.finished
			loop
				sum := sum + n.item (it)
				if n.item (it) = 3 then
					io.put_string ("first three ")
					io.put_integer (sum)
					io.new_line
				end
				it.forth
			end
			io.put_string ("40 integers, sum ")
			io.put_integer (sum)
			io.new_line
			from
				it := n.iterator
			until
				it.finished or else n.item (it) > 5
			loop
				it.forth
			end
			it.stop
			io.put_string ("stopped at ")
			io.put_integer (n.item (it))
			io.put_string (", walkers ")
			io.put_integer (n.n_iter)
			io.new_line
		end

	tables is
		local
			t: HASH_TABLE [STRING, STRING]
			h: HASH_TABLE [INTEGER, INTEGER]
			it: PAIR_ITER
			i, sum: INTEGER
			k: STRING
		do
			!!t.make (true, 7)
			t.put ("red", "rot")
			t.put ("green", "gruen")
			t.put ("blue", "blau")
			t.put ("crimson", "rot")
			io.put_string ("table count ")
			io.put_integer (t.count)
			io.new_line
			k := "ro"
			k.append ("t")
			t.search (k)
			if t.found then
				io.put_string ("rot is ")
				io.put_string (t.found_item)
				io.new_line
			end
			t.search ("schwarz")
			if not t.found then
				io.put_string ("no schwarz%N")
			end
			!!h.make (false, 5)
			from
				i := 1
			until
				i > 50
			loop
				h.put (i * 10, i)
				i := i + 1
			end
			h.put (-1, 7)
			h.search (7)
			io.put_string ("newest under 7: ")
			io.put_integer (h.found_item)
			io.new_line
			h.search (50)
			io.put_string ("under 50: ")
			io.put_integer (h.found_item)
			io.new_line
			from
				!!it.make (h)
				h.start (it)
			until
				it.finished
			loop
				sum := sum + h.store.item (it.j)
				it.forth
			end
			io.put_string ("pairs ")
			io.put_integer (h.count)
			io.put_string (", sum of items ")
			io.put_integer (sum)
			io.new_line
		end

	stacks is
		local
			s: STACK [INTEGER]
			i: INTEGER
		do
			!!s.make
			from
				i := 1
			until
				i > 100
			loop
				s.put (i)
				i := i + 1
			end
			io.put_string ("stack of ")
			io.put_integer (s.count)
			io.put_string (" in ")
			io.put_integer (s.store.count)
			io.put_string (" slots, top ")
			io.put_integer (s.item)
			io.new_line
			from
			until
				s.count = 3
			loop
				s.remove
			end
			io.put_string ("popped to ")
			from
			until
				s.empty
			loop
				io.put_integer (s.item)
				io.put_string (" ")
				s.remove
			end
			io.put_string ("in ")
			io.put_integer (s.store.count)
			io.put_string (" slots")
			io.new_line
		end

	queues is
		local
			q: QUEUE [STRING]
			i: INTEGER
			f: FORMAT
			line: STRING
		do
			!!q.make
			!!f
			from
				i := 1
			until
				i > 10
			loop
				q.put (f.i2s ("", i))
				i := i + 1
			end
			from
			until
				q.count = 4
			loop
				q.remove
			end
			from
				i := 11
			until
				i > 40
			loop
				q.put (f.i2s ("", i))
				i := i + 1
			end
			io.put_string ("queue of ")
			io.put_integer (q.count)
			io.put_string (" in ")
			io.put_integer (q.store.count)
			io.put_string (" slots, oldest ")
			io.put_string (q.item)
			io.new_line
			!!line.make (0)
			from
			until
				q.empty
			loop
				line.append (q.item)
				line.append (" ")
				q.remove
			end
			io.put_string (line)
			io.new_line
			io.put_string ("emptied to ")
			io.put_integer (q.store.count)
			io.put_string (" slots")
			io.new_line
		end

end -- class CONTAINERS
