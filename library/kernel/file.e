-- Random-access file of items, indexed from 1. A file of references is an
-- object file: item i is the object graph stored under key i. Files of
-- INTEGERs and CHARACTERs are plain: item i is the i-th element, no header.
-- The one-element area passes items to and from the run-time library.

class FILE [G]

feature

	hook: INTEGER
			-- Run-time file handle; 0 when not connected.

	special: ZOR_SPEC [G]
			-- Transfer area of one element.

	connect_to (handle: INTEGER) is
			-- Work on the file opened as handle (file_system.open); a file of
			-- references must be empty or an object file.
		do
			!! special.make (1)
			hook := handle
			c_connect (hook, special)
		end

	close is
			-- Close the file.
		do
			special := Void
			c_close (hook)
			hook := 0
		end

	count: INTEGER is
			-- The largest key ever stored (references), else the number of items.
		do
			Result := c_count (hook, special)
		end

	item (i: INTEGER): G is
			-- Item i; for references a fresh copy of the graph, Void if none.
		do
			c_read_item (hook, special, i)
			Result := special.item (0)
		end

	put (x: G; i: INTEGER) is
			-- Item i := x; for references Void removes the key.
		do
			special.put (x, 0)
			c_write_item (hook, special, i)
		end

	read_range (i, j: INTEGER): ARRAY [G] is
			-- A new array i..j of items i..j; items beyond the end stay 0.
		do
			!! Result.make (i, j)
			c_read_range (hook, special, Result.to_external, i, j)
		end

	write_range (a: ARRAY [G]; i, j: INTEGER) is
			-- Items i..j := the elements of a.
		do
			c_write_range (hook, special, a.to_external, i, j)
		end

feature {NONE}

	c_connect (handle: INTEGER; area: ANY) is
		external "C"
		alias "RT_file_connect"
		end

	c_close (handle: INTEGER) is
		external "C"
		alias "RT_file_close"
		end

	c_count (handle: INTEGER; area: ANY): INTEGER is
		external "C"
		alias "RT_file_count"
		end

	c_read_item (handle: INTEGER; area: ANY; i: INTEGER) is
		external "C"
		alias "RT_file_read_item"
		end

	c_write_item (handle: INTEGER; area: ANY; i: INTEGER) is
		external "C"
		alias "RT_file_write_item"
		end

	c_read_range (handle: INTEGER; area: ANY; buffer: POINTER; i, j: INTEGER) is
		external "C"
		alias "RT_file_read_range"
		end

	c_write_range (handle: INTEGER; area: ANY; buffer: POINTER; i, j: INTEGER) is
		external "C"
		alias "RT_file_write_range"
		end

end -- class FILE
