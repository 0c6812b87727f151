-- The ordered containers of the class library: the red-black sorted list
-- and table (growth, removal down to compaction), the short sorted list
-- and table, the key priority queue and the worklist.

class SORTED_CONTAINERS

creation
	make

feature

	io: BASIC_IO

	seed: INTEGER

	make is
		do
			!!io
			seed := 7
			sorted_lists
			sorted_tables
			short_lists
			queues
		end

	next_number: INTEGER is
			-- A pseudo-random number from 0 to 99.
		do
			seed := (seed * 37 + 11) \\ 1009
			Result := seed \\ 100
		end

	sorted_lists is
		local
			l: SORTED_LIST [INTEGER]
			w: SORTED_LIST [STRING]
			i: INTEGER
		do
			!!l.make (false)
			from
				i := 1
			until
				i > 200
			loop
				l.add (next_number)
				i := i + 1
			end
			io.put_string ("sorted list of ")
			io.put_integer (l.count)
			io.put_string (", ")
			io.put_integer (l.items.count)
			io.put_string (" nodes")
			io.new_line
			put_list (l, 25)
			from
				i := 0
			until
				i > 99
			loop
				l.remove (i)
				if i \\ 3 /= 0 then
					l.remove (i)
					l.remove (i)
				end
				i := i + 1
			end
			io.put_string ("after removal ")
			io.put_integer (l.count)
			io.put_string (" in ")
			io.put_integer (l.items.count)
			io.put_string (" nodes")
			io.new_line
			put_list (l, 100)
			l.search (42)
			io.put_string ("42 ")
			put_found (l.found)
			l.search (3)
			io.put_string (", 3 ")
			put_found (l.found)
			io.new_line
			from
				i := 0
			until
				i = 60
			loop
				l.search (i)
				if l.found then
					l.remove (i)
				else
					i := i + 1
				end
			end
			io.put_string ("compacted to ")
			io.put_integer (l.count)
			io.put_string (" in ")
			io.put_integer (l.items.count)
			io.put_string (" nodes")
			io.new_line
			from
				i := 1
			until
				i > 8
			loop
				l.add (next_number)
				i := i + 1
			end
			put_list (l, 100)
			!!w.make (true)
			w.add ("pear")
			w.add ("fig")
			w.add ("apple")
			w.add ("fig")
			w.add ("quince")
			w.add ("date")
			put_words (w)
			w.remove ("fig")
			w.remove ("kiwi")
			put_words (w)
		end

	put_list (l: SORTED_LIST [INTEGER]; n: INTEGER) is
			-- The first n elements of l.
		local
			it: TWI_ITER
			k: INTEGER
		do
			from
				it := l.iterator
			until
				it.finished or k = n
			loop
				io.put_integer (l.item (it))
				io.put_string (" ")
				k := k + 1
				it.forth
			end
			it.stop
			io.new_line
		end

	put_words (w: SORTED_LIST [STRING]) is
		local
			it: TWI_ITER
		do
			from
				it := w.iterator
			until
				it.finished
			loop
				io.put_string (w.item (it))
				io.put_string (" ")
				it.forth
			end
			io.new_line
		end

	put_found (b: BOOLEAN) is
		do
			if b then
				io.put_string ("found")
			else
				io.put_string ("not found")
			end
		end

	sorted_tables is
		local
			t: SORTED_TABLE [INTEGER, STRING]
			it: TWI_ITER
			i: INTEGER
			f: FORMAT
		do
			!!f
			!!t.make (true)
			from
				i := 1
			until
				i > 40
			loop
				t.put (f.i2s ("", i * i), (i * 7) \\ 41)
				i := i + 1
			end
			t.put ("refused", 7)
			t.search (7)
			io.put_string ("table of ")
			io.put_integer (t.count)
			io.put_string (", under 7: ")
			io.put_string (t.found_item)
			io.new_line
			from
				i := 1
			until
				i > 40
			loop
				if i \\ 4 /= 0 then
					t.remove (i)
				end
				i := i + 1
			end
			from
				it := t.iterator
			until
				it.finished
			loop
				io.put_integer (t.key (it))
				io.put_string ("=")
				io.put_string (t.item (it))
				io.put_string (" ")
				it.forth
			end
			io.new_line
		end

	short_lists is
		local
			s: SHORT_SORTED_LIST [INTEGER]
			st: SHORT_SORTED_TABLE [STRING, INTEGER]
			it: TWI_ITER
			i: INTEGER
		do
			!!s.make (true)
			from
				i := 1
			until
				i > 12
			loop
				s.add ((i * 5) \\ 13)
				s.add ((i * 5) \\ 13)
				i := i + 1
			end
			s.remove (0)
			s.remove (6)
			io.put_string ("short list of ")
			io.put_integer (s.count)
			io.put_string (": ")
			from
				it := s.iterator
			until
				it.finished
			loop
				io.put_integer (s.item (it))
				io.put_string (" ")
				it.forth
			end
			io.new_line
			!!st.make (false)
			st.put (3, "three")
			st.put (1, "one")
			st.put (2, "two")
			st.put (10, "one")
			st.search ("one")
			io.put_string ("short table: newest one is ")
			io.put_integer (st.found_item)
			io.put_string (";")
			from
				it := st.iterator
			until
				it.finished
			loop
				io.put_string (" ")
				io.put_string (st.key (it))
				io.put_string ("=")
				io.put_integer (st.item (it))
				it.forth
			end
			io.new_line
		end

	queues is
		local
			pq: KEY_PRIORITY_QUEUE [INTEGER, STRING]
			wl: WORKLIST [INTEGER]
			f: FORMAT
			i: INTEGER
		do
			!!f
			!!pq.make
			from
				i := 1
			until
				i > 30
			loop
				pq.put ((i * 11) \\ 31, f.i2s ("", i))
				i := i + 1
			end
			io.put_string ("priority order:")
			from
			until
				pq.empty
			loop
				io.put_string (" ")
				io.put_string (pq.item)
				pq.remove
			end
			io.new_line
			!!wl.make
			from
				i := 1
			until
				i > 20
			loop
				wl.put (i \\ 7)
				i := i + 1
			end
			io.put_string ("worklist:")
			from
			until
				wl.empty
			loop
				io.put_string (" ")
				io.put_integer (wl.item)
				if wl.item = 3 then
					wl.put (9)
					wl.put (3)
				end
				wl.remove
			end
			io.new_line
		end

end -- class SORTED_CONTAINERS
