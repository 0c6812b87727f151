-- Manifest arrays: of INTEGER constants and computed values, of characters
-- and booleans, of strings, of mixed references (basic values boxed, expanded
-- values copied), of arrays, empty, and passed straight to a routine.

class MANIFEST_ARRAYS

creation
	make

feature

	io: BASIC_IO

	make is
		local
			numbers: ARRAY [INTEGER]
			words: ARRAY [STRING]
			letters: ARRAY [CHARACTER]
			flags: ARRAY [BOOLEAN]
			things: ARRAY [ANY]
			rows: ARRAY [ARRAY [INTEGER]]
			i, n: INTEGER
			p, q: PLACE
		do
			!!io
			numbers := << 3, 1, 4, 1, 5, 9, 2, 6 >>
			put_numbers ("digits of pi", numbers)
			n := 10
			put_numbers ("computed", << n, n * n, n - 20, - n, 2147483647 + n >>)
			put_numbers ("one element", << 42 >>)
			put_numbers ("no element", << >>)
			numbers.put (100, 1)
			put_numbers ("after put", numbers)
			-- Each evaluation makes a new array.
			from
				i := 1
			until
				i > 2
			loop
				numbers := << 1, 2 >>
				numbers.put (numbers.item (1) + i * 10, 1)
				put_numbers ("fresh each time", numbers)
				i := i + 1
			end
			words := << "alpha", "beta", "gamma" >>
			from
				i := words.lower
			until
				i > words.upper
			loop
				io.put_string (words.item (i))
				io.put_string (" ")
				i := i + 1
			end
			io.new_line
			letters := << 'x', 'y', '%N', 'z' >>
			io.put_string ("letters: ")
			io.put_integer (letters.count)
			io.put_string (" codes")
			from
				i := letters.lower
			until
				i > letters.upper
			loop
				io.put_string (" ")
				io.put_integer (letters.item (i).to_integer)
				i := i + 1
			end
			io.new_line
			flags := << True, False, n > 5 >>
			io.put_string ("flags:")
			from
				i := 1
			until
				i > 3
			loop
				if flags.item (i) then
					io.put_string (" T")
				else
					io.put_string (" F")
				end
				i := i + 1
			end
			io.new_line
			things := << "text", 7, 'c', True, words, Void, 2.5 >>
			put_things (things)
			-- An expanded element is a copy of its own, taken when the array is made.
			p.set (1)
			things := << p, p >>
			p.set (2)
			q.set (1)
			io.put_string ("expanded elements are copies:")
			put_boolean (equal (things.item (1), q))
			put_boolean (equal (things.item (1), p))
			put_boolean (things.item (1) /= things.item (2))
			io.new_line
			numbers := << 1, 2 >>
			rows := << numbers, numbers >>
			numbers.put (-1, 1)
			from
				i := 1
			until
				i > rows.count
			loop
				put_numbers ("row", rows.item (i))
				i := i + 1
			end
		end

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string (" T")
			else
				io.put_string (" F")
			end
		end

	put_numbers (what: STRING; a: ARRAY [INTEGER]) is
		local
			i: INTEGER
		do
			io.put_string (what)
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

	put_things (a: ARRAY [ANY]) is
			-- Tell each element's kind by assignment attempts.
		local
			i: INTEGER
			s: STRING
			ir: INTEGER_REF
			cr: CHARACTER_REF
			br: BOOLEAN_REF
			rr: REAL_REF
			f: FORMAT
		do
			!!f
			from
				i := a.lower
			until
				i > a.upper
			loop
				s ?= a.item (i)
				ir ?= a.item (i)
				cr ?= a.item (i)
				br ?= a.item (i)
				rr ?= a.item (i)
				if a.item (i) = Void then
					io.put_string ("Void")
				elseif s /= Void then
					io.put_string ("string ")
					io.put_string (s)
				elseif ir /= Void then
					io.put_string ("integer ")
					io.put_integer (ir.item)
				elseif cr /= Void then
					io.put_string ("character ")
					io.put_integer (cr.item.to_integer)
				elseif br /= Void then
					io.put_string ("boolean ")
					if br.item then
						io.put_string ("true")
					end
				elseif rr /= Void then
					io.put_string ("real ")
					io.put_string (f.r2s ("", rr.item))
				else
					io.put_string ("other reference")
				end
				io.new_line
				i := i + 1
			end
		end

end -- class MANIFEST_ARRAYS
