-- Expanded objects: an expanded class's locals and attributes are objects
-- from the start, made with the class's creation procedure; assignment,
-- argument passing and results copy them; equality compares their fields.

class EXPANDED_OBJECTS

creation
	make

feature

	io: BASIC_IO

	origin: POINT

	tally: expanded COUNTER

	square, box: RECT

	kept: ANY

	make is
		local
			p, q: POINT
			s, t: SEGMENT
			c: expanded COUNTER
			r: COUNTER
		do
			!!io
			show ("origin", origin)
			io.put_string ("made by creation procedure: ")
			put_boolean (origin.made)
			put_boolean (p.made)
			io.new_line
			p.set (3, 4)
			q := p
			q.move (10, 10)
			show ("p after moving its copy", p)
			show ("the copy q", q)
			io.put_string ("p = q, p = p: ")
			put_boolean (p = q)
			q.set (3, 4)
			put_boolean (p = q)
			io.new_line
			-- Arguments are copies: the routine moves its own point.
			moved (p)
			show ("p after moved", p)
			show ("result of far", far)
			p := far
			p.move (1, 1)
			show ("far after moving p", far)
			-- Expanded attributes of a reference object.
			!!s
			s.set (q, far)
			s.shift (1)
			show ("segment start", s.start)
			show ("segment finish", s.finish)
			show ("q still", q)
			t := clone (s)
			t.shift (100)
			show ("clone shifted", t.start)
			show ("original kept", s.start)
			io.put_string ("segments equal before and after copy: ")
			put_boolean (equal (s, t))
			t.copy (s)
			put_boolean (equal (s, t))
			put_boolean (s = t)
			io.new_line
			-- Expanded values inside expanded values.
			square.grow (3)
			box := square
			box.grow (1)
			io.put_string ("areas of the original and the copy: ")
			io.put_integer (square.area)
			io.put_string (" ")
			io.put_integer (box.area)
			io.new_line
			io.put_string ("equal, equal after growing the original: ")
			put_boolean (square = box)
			square.grow (1)
			put_boolean (square = box)
			io.new_line
			-- A reference entity takes a copy of an expanded value.
			kept := square
			io.put_string ("kept by reference, equal before and after growing: ")
			put_boolean (equal (kept, square))
			square.grow (10)
			put_boolean (equal (kept, square))
			io.new_line
			-- A class that is not expanded used as an expanded type.
			c.increment
			c.increment
			tally.increment
			!!r
			r.increment
			io.put_string ("counters: ")
			io.put_integer (c.value)
			io.put_string (" ")
			io.put_integer (tally.value)
			io.put_string (" ")
			io.put_integer (r.value)
			io.new_line
			c := tally
			c.increment
			io.put_string ("after copying tally into c: ")
			io.put_integer (c.value)
			io.put_string (" ")
			io.put_integer (tally.value)
			io.new_line
		end

	far: POINT is
			-- A point computed afresh each time.
		do
			Result.set (100, 200)
		end

	moved (a: POINT) is
		do
			a.move (5, 5)
			show ("argument moved", a)
		end

feature {NONE}

	show (what: STRING; a: POINT) is
		do
			io.put_string (what)
			io.put_string (": (")
			io.put_integer (a.x)
			io.put_string (", ")
			io.put_integer (a.y)
			io.put_string (") sum ")
			io.put_integer (a.sum)
			io.new_line
		end

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string ("T ")
			else
				io.put_string ("F ")
			end
		end

end -- class EXPANDED_OBJECTS
