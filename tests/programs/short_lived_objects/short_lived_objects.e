-- A million short-lived objects made and dropped while a list of 100000 cells stays alive;
-- during the churn fresh labels are hung on old cells, so new objects reachable only from
-- old ones must survive every collection. The kept structure is checked at the end.

class SHORT_LIVED_OBJECTS

creation
	make

feature

	io: BASIC_IO

	f: FORMAT

	kept: CELL
			-- The most recent cell; each refers to the one made before it.

	index: ARRAY [CELL]
			-- Cell k at index k.

	kept_count: INTEGER is 100000

	churn_count: INTEGER is 1000000

	make is
		do
			!!io
			!!f
			keep
			churn
			check_kept
		end

	keep is
		local
			k: INTEGER
			c: CELL
		do
			!!index.make (1, kept_count)
			from
				k := 1
			until
				k > kept_count
			loop
				!!c.make (k, kept)
				kept := c
				index.put (c, k)
				k := k + 1
			end
		end

	label_of (k: INTEGER): STRING is
			-- The label that the churn gives cell k.
		do
			Result := "L"
			Result.append (f.i2s ("", 10 * k))
		end

	churn is
			-- Temporary cells and strings, dropped at once; every tenth round gives a cell
			-- of the kept list its label.
		local
			i, sum: INTEGER
			t: CELL
			s: STRING
		do
			from
				i := 1
			until
				i > churn_count
			loop
				!!t.make (i, Void)
				s := "temporary "
				s.append (f.i2s ("", i))
				sum := sum + t.number \\ 3 + s.count
				if i \\ 10 = 0 then
					index.item (i // 10).set_label (label_of (i // 10))
				end
				i := i + 1
			end
			io.put_string ("churned: ")
			io.put_integer (sum)
			io.new_line
		end

	check_kept is
			-- Walk the list from the newest cell and compare every cell with its index entry.
		local
			c: CELL
			k, wrong: INTEGER
			total: INTEGER
		do
			from
				c := kept
				k := kept_count
			until
				c = Void
			loop
				if c /= index.item (k) or c.number /= k or c.label = Void
					or else not c.label.is_equal (label_of (k)) then
					wrong := wrong + 1
				end
				total := total + c.number
				c := c.next
				k := k - 1
			end
			io.put_string ("cells walked: ")
			io.put_integer (kept_count - k)
			io.new_line
			io.put_string ("wrong cells: ")
			io.put_integer (wrong)
			io.new_line
			io.put_string ("sum of numbers: ")
			io.put_integer (total)
			io.new_line
			io.put_string ("last label: ")
			io.put_string (index.item (kept_count).label)
			io.new_line
		end

end -- class SHORT_LIVED_OBJECTS
