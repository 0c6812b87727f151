-- Multi-branch choices on INTEGER and CHARACTER values: single values, lists,
-- intervals, named constants, an empty branch and the else part.

class INSPECT_CHOICES

creation
	make

feature

	io: BASIC_IO

	Small: INTEGER is 10

	Large: INTEGER is 100

	Stop: CHARACTER is '.'

	make is
		local
			i: INTEGER
			text: STRING
		do
			!!io
			from
				i := -3
			until
				i > 12
			loop
				io.put_integer (i)
				io.put_string (": ")
				io.put_string (kind_of (i))
				io.new_line
				i := i + 1
			end
			io.put_integer (Large)
			io.put_string (": ")
			io.put_string (kind_of (Large))
			io.new_line
			io.put_integer (2147483647)
			io.put_string (": ")
			io.put_string (kind_of (2147483647))
			io.new_line
			io.put_integer (- 2147483647 - 1)
			io.put_string (": ")
			io.put_string (kind_of (- 2147483647 - 1))
			io.new_line
			text := "Eiffel, 2 + x;%T%/200/."
			from
				i := 1
			until
				i > text.count
			loop
				io.put_string (class_of (text.item (i)))
				io.put_string (" ")
				i := i + 1
			end
			io.new_line
			io.put_string ("empty branch and no else: ")
			io.put_integer (quiet (1) + quiet (2) + quiet (3))
			io.new_line
		end

	kind_of (n: INTEGER): STRING is
		do
			inspect n
			when 0 then
				Result := "zero"
			when 1, 3 then
				Result := "one or three"
			when 2, 4 .. 7 then
				Result := "two, or four to seven"
			when -2 .. -1 then
				Result := "small negative"
			when 8 .. 9, 11 then
				Result := "eight, nine or eleven"
			when Small then
				Result := "ten"
			when Large, 2147483647 then
				Result := "large"
			when - 2147483647 - 1 then
				Result := "smallest"
			else
				Result := "other"
			end
		end

	class_of (c: CHARACTER): STRING is
		do
			inspect c
			when 'a' .. 'z' then
				Result := "lower"
			when 'A' .. 'Z' then
				Result := "upper"
			when '0' .. '9' then
				Result := "digit"
			when ' ', '%T' then
				Result := "blank"
			when '+', '-', '*', '/' then
				Result := "operator"
			when Stop, ',', ';' then
				Result := "punctuation"
			when '%/128/' .. '%/255/' then
				Result := "high"
			end
		end

	quiet (n: INTEGER): INTEGER is
		do
			Result := n
			inspect n
			when 1 then
			when 2 then
				Result := 20
			when 3 then
				Result := 300
			end
		end

end -- class INSPECT_CHOICES
