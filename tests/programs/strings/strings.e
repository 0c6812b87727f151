-- The operations of STRING: creation, append and prepend, put and item,
-- substring, case changes, fill, copy, clone, comparison and hashing; and
-- the copy on write of strings made from one literal.

class STRINGS

creation
	make

feature

	io: BASIC_IO

	make is
		local
			s, t, u: STRING
			i: INTEGER
		do
			!!io
			s := "Hello"
			show ("literal", s)
			s.append (", ")
			s.append ("world")
			show ("append", s)
			s.prepend (">> ")
			show ("prepend", s)
			!!t.make (3)
			show ("make 3 blanks", t)
			t.fill ('x')
			show ("fill", t)
			t.put ('y', 2)
			show ("put", t)
			io.put_string ("item 1 and 3: ")
			put_character (t.item (1))
			put_character (t.item (3))
			io.new_line
			show ("substring 4..8", s.substring (4, 8))
			show ("empty substring", s.substring (4, 3))
			u := s.substring (4, 8)
			u.to_upper
			show ("to_upper", u)
			u.to_lower
			show ("to_lower", u)
			-- Special characters survive the trip through the C text.
			show ("escapes", "tab%Tpercent%% quote%" apostrophe' back\slash %(%)%<%>")
			io.put_string ("new line%Nsecond line%N")
			-- Changing a string made from a literal leaves the literal alone.
			from
				i := 1
			until
				i > 2
			loop
				t := "abc"
				show ("from literal", t)
				t.put ('Z', 1)
				t.to_upper
				show ("changed", t)
				i := i + 1
			end
			-- copy and clone give distinct strings with equal characters.
			!!u.make (0)
			u.copy (s)
			u.put ('!', 1)
			show ("copy changed", u)
			show ("original", s)
			t := clone (s)
			io.put_string ("clone equal, same object: ")
			put_boolean (t.is_equal (s))
			put_boolean (t = s)
			io.new_line
			io.put_string ("equal: ")
			put_boolean (equal ("abc", "abc"))
			put_boolean (equal ("abc", "abd"))
			put_boolean (equal (Void, Void))
			put_boolean (equal ("abc", Void))
			io.new_line
			io.put_string ("counts: ")
			io.put_integer (s.count)
			io.put_string (" ")
			io.put_integer (("").count)
			io.put_string (" empty: ")
			put_boolean (("").empty)
			put_boolean (s.empty)
			io.new_line
			compare ("abc abd", "abc", "abd")
			compare ("b abc", "b", "abc")
			compare ("abc abc", "abc", "abc")
			compare ("empty a", "", "a")
			compare ("code 200 code 100", "%/200/", "%/100/")
			io.put_string ("hash codes: ")
			io.put_integer (("").hash_code)
			io.put_string (" ")
			io.put_integer (("a").hash_code)
			io.put_string (" ")
			io.put_integer (("hello world").hash_code)
			io.new_line
			-- A NUL put into a string cuts it there.
			t := "abcdef"
			t.put ('%U', 4)
			show ("cut at 4", t)
			io.put_string ("count after cut: ")
			io.put_integer (t.count)
			io.new_line
		end

feature {NONE}

	show (what, s: STRING) is
		do
			io.put_string (what)
			io.put_string (": [")
			io.put_string (s)
			io.put_string ("]%N")
		end

	compare (what, a, b: STRING) is
		do
			io.put_string ("compare ")
			io.put_string (what)
			io.put_string (": ")
			io.put_integer (a.compare (b))
			io.put_string (" ")
			put_boolean (a < b)
			put_boolean (a <= b)
			put_boolean (a > b)
			io.new_line
		end

	put_character (c: CHARACTER) is
		local
			s: STRING
		do
			!!s.make (1)
			s.put (c, 1)
			io.put_string (s)
		end

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string ("T ")
			else
				io.put_string ("F ")
			end
		end

end -- class STRINGS
