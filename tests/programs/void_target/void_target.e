-- Calls on a Void target bound statically: an attribute read, an attribute
-- assignment by a routine, a routine that reads a reference attribute, an
-- array's item and put: each raises "featurecall on void target", and
-- nothing is written. The run ends with a call on Void that no rescue
-- clause catches.

class VOID_TARGET

creation
	make

feature

	io: BASIC_IO

	cell, missing: CELL

	numbers: ARRAY [INTEGER]

	make is
		do
			!!io
			!!cell
			cell.set_value (7)
			try (1)
			try (2)
			try (3)
			try (4)
			try (5)
			io.put_string ("the cell still holds ")
			io.put_integer (cell.value)
			io.new_line
			missing.set_value (8)
			io.put_string ("not reached%N")
		end

	try (n: INTEGER) is
			-- Case n on the Void target, "raised" when it raises.
		local
			failed: BOOLEAN
		do
			if failed then
				io.put_string ("raised%N")
			else
				io.put_integer (n)
				io.put_string (": ")
				inspect n
				when 1 then
					io.put_integer (missing.value)
				when 2 then
					missing.set_value (5)
				when 3 then
					io.put_integer (missing.name_length)
				when 4 then
					io.put_integer (numbers.item (1))
				when 5 then
					numbers.put (3, 1)
				end
				io.put_string ("not raised%N")
			end
		rescue
			failed := true
			retry
		end

end -- class VOID_TARGET
