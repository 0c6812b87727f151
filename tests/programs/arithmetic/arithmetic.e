-- INTEGER arithmetic, computed at run time and folded from constants alike:
-- wrapping at the limits, quotient and remainder of every sign, powers,
-- comparisons and compound assignments; then REAL arithmetic.

class ARITHMETIC

creation
	make

feature

	io: BASIC_IO

	format: FORMAT

	largest, smallest, seven, minus_three: INTEGER

	make is
		do
			!!io
			!!format
			largest := 2147483647
			smallest := - largest - 1
			seven := 7
			minus_three := -3
			wrapping
			division
			powers
			comparisons
			compound
			reals
		end

	wrapping is
		local
			i: INTEGER
		do
			show ("largest + 1", largest + 1)
			show ("smallest - 1", smallest - 1)
			show ("-smallest", - smallest)
			show ("largest * 2", largest * 2)
			show ("smallest * -1", smallest * -1)
			show ("65536 * 65536", (seven - 6) * 65536 * 65536)
			show ("folded largest + 1", 2147483647 + 1)
			show ("folded smallest - 1", - 2147483647 - 1 - 1)
			show ("folded 65536 * 65536", 65536 * 65536)
			show ("folded 46341 * 46341", 46341 * 46341)
			from
				i := largest - 2
			until
				i < 0
			loop
				show ("counting over the top", i)
				i := i + 1
			end
		end

	division is
		do
			show ("7 // 2", seven // 2)
			show ("-7 // 2", (- seven) // 2)
			show ("7 // -3", seven // minus_three)
			show ("-7 // -3", (- seven) // minus_three)
			show ("7 / 2", seven / 2)
			show ("7 \\ 2", seven \\ 2)
			show ("-7 \\ 2", (- seven) \\ 2)
			show ("7 \\ -3", seven \\ minus_three)
			show ("-7 \\ -3", (- seven) \\ minus_three)
			show ("smallest // 2", smallest // 2)
			show ("smallest \\ 10", smallest \\ 10)
			show ("folded -7 // 2", -7 // 2)
			show ("folded -7 \\ 2", -7 \\ 2)
			show ("folded 7 \\ -3", 7 \\ -3)
			show ("folded smallest // -1", (- 2147483647 - 1) // -1)
			show ("folded smallest \\ -1", (- 2147483647 - 1) \\ -1)
			show ("smallest // -1", smallest // (seven - 8))
			show ("smallest / -1", smallest / (seven - 8))
			show ("smallest \\ -1", smallest \\ (seven - 8))
			show ("smallest // constant -1", smallest // -1)
			show ("smallest \\ constant -1", smallest \\ -1)
			show ("precedence 2 + 3 * 4", 2 + 3 * 4)
			show ("precedence 20 - 6 - 4", 20 - 6 - 4)
			show ("precedence 20 - (6 - 4)", 20 - (6 - 4))
			show ("precedence (2 + 3) * 4", (2 + 3) * 4)
			show ("run time 20 - 6 - 4", seven * 3 - 1 - 6 - 4)
			show ("run time 100 // 7 // 2", 100 // seven // 2)
		end

	powers is
		do
			show ("2 ^ 10", 2 ^ 10)
			show ("7 ^ 0", seven ^ 0)
			show ("7 ^ 3", seven ^ 3)
			show ("-3 ^ 3", minus_three ^ 3)
			show ("2 ^ 31", 2 ^ 31)
			show ("2 ^ 32", (seven - 5) ^ 32)
			show ("3 ^ 21", 3 ^ 21)
		end

	comparisons is
		do
			io.put_string ("comparisons:")
			put_boolean (seven < minus_three)
			put_boolean (seven > minus_three)
			put_boolean (seven <= 7)
			put_boolean (seven >= 8)
			put_boolean (seven = 7)
			put_boolean (seven /= 7)
			put_boolean (smallest < largest)
			put_boolean (largest + 1 < largest)
			put_boolean (not (seven < 3))
			put_boolean (3 < 4 and 4 < 3)
			io.new_line
			show ("compare 7 -3", seven.compare (minus_three))
			show ("compare -3 7", minus_three.compare (seven))
			show ("hash_code -5", (-5).hash_code)
			show ("hash_code smallest", smallest.hash_code)
			show ("bit_and 12 10", (12).bit_and (10))
			show ("bit_or 12 10", (12).bit_or (10))
			show ("bit_not 0", (0).bit_not)
		end

	compound is
		local
			i: INTEGER
		do
			i := 10
			i := i + 5
			show ("i := i + 5", i)
			i := i - 20
			show ("i := i - 20", i)
			i := i * -4
			show ("i := i * -4", i)
			i := i // 3
			show ("i := i // 3", i)
			i := i \\ 4
			show ("i := i \\ 4", i)
			i := largest
			i := i + 1
			show ("i := i + 1 at the top", i)
			i := i // (seven - 8)
			show ("i := i // -1 at the bottom", i)
			i := i \\ (seven - 8)
			show ("i := i \\ -1 at the bottom", i)
		end

	reals is
		local
			r, third: REAL
		do
			r := 1.5
			third := 1.0 / 3.0
			show_real ("1.5 + 2.25", r + 2.25)
			show_real ("1.5 - 2.25", r - 2.25)
			show_real ("1.5 * -4.0", r * -4.0)
			show_real ("1.5 / 4.0", r / 4.0)
			show_real ("one third", third)
			show_real ("three thirds", third * 3.0)
			show_real ("-1.5", - r)
			show_real ("1.5 ^ 3", r ^ 3)
			show_real ("2.0 ^ 10", 2.0 ^ 10)
			show_real ("folded 0.1 + 0.2", 0.1 + 0.2)
			show_real ("1e300 * 1e10 / 1e300 overflows", 1.0e300 * 1.0e10 / 1.0e300)
			show_real ("integer 7 as real", seven)
			show_real ("7 + 0.5", seven + 0.5)
			io.put_string ("real comparisons:")
			put_boolean (r < 2.0)
			put_boolean (r > 2.0)
			put_boolean (r = 1.5)
			put_boolean (r /= 1.5)
			put_boolean (third * 3.0 <= 1.0)
			io.new_line
			show ("compare 1.5 2.0", r.compare (2.0))
			show ("compare 1.5 1.5", r.compare (1.5))
		end

feature {NONE}

	show (what: STRING; n: INTEGER) is
		do
			io.put_string (what)
			io.put_string (" = ")
			io.put_integer (n)
			io.new_line
		end

	show_real (what: STRING; r: REAL) is
		do
			io.put_string (what)
			io.put_string (" = ")
			io.put_string (format.r2s ("", r))
			io.new_line
		end

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string (" T")
			else
				io.put_string (" F")
			end
		end

end -- class ARITHMETIC
