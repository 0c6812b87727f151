-- Arrays of integers, strings, booleans, characters and reals: put and
-- item, bounds that do not start at 1, growth at both ends, insertion and
-- removal, copies.

class ARRAYS

creation
	make

feature

	io: BASIC_IO

	make is
		local
			a, b: ARRAY [INTEGER]
			s: ARRAY [STRING]
			i: INTEGER
		do
			!!io
			!!a.make (-2, 2)
			from
				i := a.lower
			until
				i > a.upper
			loop
				a.put (i * i, i)
				i := i + 1
			end
			show ("squares", a)
			a.resize (-4, 5)
			show ("resized", a)
			a.put (7, 5)
			a.insert_after (99, 0)
			show ("inserted", a)
			a.remove (-4)
			show ("removed", a)
			b := clone (a)
			b.put (-1, 1)
			io.put_string ("copy changed, original ")
			io.put_integer (a.item (1))
			io.put_string (", copy ")
			io.put_integer (b.item (1))
			io.new_line
			if a.is_equal (b) then
				io.put_string ("equal%N")
			else
				io.put_string ("different%N")
			end
			b.put (a.item (1), 1)
			if a.is_equal (b) then
				io.put_string ("equal again%N")
			end
			!!s.make (1, 3)
			s.put ("one", 1)
			s.put ("two", 2)
			s.resize (1, 4)
			s.put ("four", 4)
			from
				i := 1
			until
				i > s.count
			loop
				if s.item (i) = Void then
					io.put_string ("Void")
				else
					io.put_string (s.item (i))
				end
				io.put_string (" ")
				i := i + 1
			end
			io.new_line
			grow_by_doubling
			booleans
			characters
			reals
		end

	show (title: STRING; a: ARRAY [INTEGER]) is
			-- Print the bounds and every element of a.
		local
			i: INTEGER
		do
			io.put_string (title)
			io.put_string (" [")
			io.put_integer (a.lower)
			io.put_string ("..")
			io.put_integer (a.upper)
			io.put_string ("]:")
			from
				i := a.lower
			until
				i > a.upper
			loop
				io.put_string (" ")
				io.put_integer (a.item (i))
				i := i + 1
			end
			io.new_line
		end

	grow_by_doubling is
			-- An array grown one doubling at a time keeps every element.
		local
			a: ARRAY [INTEGER]
			i, sum: INTEGER
		do
			!!a.make (1, 1)
			from
				i := 1
			until
				i > 1000
			loop
				if i > a.upper then
					a.resize (1, 2 * a.upper)
				end
				a.put (i, i)
				i := i + 1
			end
			from
				i := 1
			until
				i > 1000
			loop
				sum := sum + a.item (i)
				i := i + 1
			end
			io.put_string ("capacity ")
			io.put_integer (a.count)
			io.put_string (", sum ")
			io.put_integer (sum)
			io.new_line
		end

	booleans is
			-- Every third element true, moved by resize, insert_after and remove.
		local
			b: ARRAY [BOOLEAN]
			i: INTEGER
			s: STRING
		do
			!!b.make (0, 9)
			from
				i := 0
			until
				i > 9
			loop
				b.put (i \\ 3 = 0, i)
				i := i + 1
			end
			b.resize (-2, 12)
			b.insert_after (true, 4)
			b.remove (0)
			!!s.make (0)
			from
				i := b.lower
			until
				i > b.upper
			loop
				if b.item (i) then
					s.append ("1")
				else
					s.append ("0")
				end
				i := i + 1
			end
			io.put_string ("booleans ")
			io.put_string (s)
			io.new_line
		end

	characters is
			-- The characters of a word in an array grown at both ends; NUL shows as #.
		local
			c, d: ARRAY [CHARACTER]
			i: INTEGER
			s: STRING
		do
			!!c.make (1, 5)
			from
				i := 1
			until
				i > 5
			loop
				c.put ("hello".item (i), i)
				i := i + 1
			end
			c.resize (0, 7)
			c.put ('!', 6)
			c.insert_after ('_', 0)
			c.remove (3)
			!!s.make (0)
			from
				i := c.lower
			until
				i > c.upper
			loop
				if c.item (i) = '%U' then
					s.append ("#")
				else
					s.append (" ")
					s.put (c.item (i), s.count)
				end
				i := i + 1
			end
			io.put_string ("characters ")
			io.put_string (s)
			io.new_line
			d := clone (c)
			d.put ('X', 2)
			if not d.is_equal (c) and c.item (2) = 'h' then
				io.put_string ("a changed copy leaves the original%N")
			end
		end

	reals is
		local
			r: ARRAY [REAL]
			x: REAL
			i: INTEGER
			f: FORMAT
		do
			!!f
			!!r.make (1, 4)
			from
				i := 1
			until
				i > 4
			loop
				x := x + 0.25
				r.put (x, i)
				i := i + 1
			end
			r.resize (1, 40)
			r.put (2.5, 40)
			r.insert_after (9.75, 1)
			r.remove (4)
			io.put_string ("reals")
			from
				i := 1
			until
				i > 6
			loop
				io.put_string (" ")
				io.put_string (f.r2s (".3", r.item (i)))
				i := i + 1
			end
			io.put_string (", last ")
			io.put_string (f.r2s (".1", r.item (40)))
			io.new_line
		end

end -- class ARRAYS
