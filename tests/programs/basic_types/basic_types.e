-- Prints a value of every basic type: INTEGER, REAL, CHARACTER, BOOLEAN and
-- POINTER, each as a constant, an attribute, a local and a function result.

class BASIC_TYPES

creation
	make

feature

	io: BASIC_IO

	format: FORMAT

	count: INTEGER

	ratio: REAL

	letter: CHARACTER

	flag: BOOLEAN

	address: POINTER

	make is
		local
			i: INTEGER
			r: REAL
			c: CHARACTER
			b: BOOLEAN
			p: POINTER
		do
			!!io
			!!format
			-- Defaults of attributes and locals.
			label ("default integer")
			io.put_integer (count + i)
			io.new_line
			label ("default real")
			put_real (ratio + r)
			label ("default character is NUL")
			put_boolean (letter = c and c = '%U')
			label ("default boolean")
			put_boolean (flag or b)
			label ("default pointer equal")
			put_boolean (address = p)
			-- A pointer to an object is not the default pointer.
			p := $count
			label ("address of attribute set")
			put_boolean (p /= address)
			show_integers
			show_reals
			show_characters
			show_booleans
		end

	show_integers is
		local
			i: INTEGER
		do
			label ("integer constants")
			io.put_integer (0)
			io.put_string (" ")
			io.put_integer (42)
			io.put_string (" ")
			io.put_integer (-17)
			io.put_string (" ")
			io.put_integer (2147483647)
			io.put_string (" ")
			io.put_integer (- 2147483647 - 1)
			io.put_string (" ")
			io.put_integer (007)
			io.new_line
			count := 12345
			i := count * 2
			label ("integer attribute and local")
			io.put_integer (count)
			io.put_string (" ")
			io.put_integer (i)
			io.new_line
			label ("integer formatted")
			io.put_string ("[")
			io.put_string (format.i2s ("5", 42))
			io.put_string ("][")
			io.put_string (format.i2s ("-5", 42))
			io.put_string ("][")
			io.put_string (format.i2s ("05", -42))
			io.put_string ("]")
			io.new_line
		end

	show_reals is
		local
			r: REAL
		do
			label ("real constants")
			put_real (0.0)
			put_real (1.5)
			put_real (-2.25)
			put_real (3.0e2)
			put_real (1.0e-3)
			ratio := 22.0
			r := ratio / 7.0
			label ("real attribute and local")
			put_real (ratio)
			put_real (r)
			label ("real formatted")
			io.put_string (format.r2s ("8.3", r))
			io.put_string ("|")
			io.put_string (format.r2s (".0", 2.5))
			io.put_string ("|")
			io.put_string (format.r2s ("", 123456789.125))
			io.new_line
		end

	show_characters is
		local
			c: CHARACTER
		do
			label ("character constants")
			put_character ('A')
			put_character ('z')
			put_character ('0')
			put_character (' ')
			put_character ('%'')
			put_character ('%"')
			put_character ('%%')
			put_character ('\')
			io.new_line
			letter := 'q'
			c := letter
			label ("character attribute and local")
			put_character (letter)
			put_character (c)
			io.new_line
			label ("character codes")
			io.put_integer (('A').to_integer)
			io.put_string (" ")
			io.put_integer (c.to_integer)
			io.put_string (" ")
			io.put_integer (('%N').to_integer)
			io.put_string (" ")
			io.put_integer (('%T').to_integer)
			io.put_string (" ")
			io.put_integer (('%/200/').to_integer)
			io.put_string (" ")
			io.put_integer (('%U').to_integer)
			io.new_line
			label ("character order")
			put_boolean ('a' < 'b')
			put_boolean ('%/200/' > '%/100/')
			put_boolean ('Z' < 'a')
			put_boolean ('b' <= 'a')
		end

	show_booleans is
		do
			label ("boolean constants")
			put_boolean (True)
			put_boolean (False)
			flag := True
			label ("boolean operators")
			put_boolean (flag and False)
			put_boolean (flag or False)
			put_boolean (flag xor True)
			put_boolean (not flag)
			put_boolean (False implies flag)
			put_boolean (flag implies False)
			put_boolean (flag and then count > 0)
			put_boolean (not flag or else count > 0)
		end

feature {NONE}

	label (s: STRING) is
		do
			io.put_string (s)
			io.put_string (": ")
		end

	put_real (r: REAL) is
		do
			io.put_string (format.r2s ("", r))
			io.new_line
		end

	put_character (c: CHARACTER) is
		local
			s: STRING
		do
			!!s.make (1)
			s.put (c, 1)
			io.put_string ("<")
			io.put_string (s)
			io.put_string (">")
		end

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string ("true")
			else
				io.put_string ("false")
			end
			io.new_line
		end

end -- class BASIC_TYPES
