-- A text file edited as a sequence of lines without holding the whole text
-- in memory: the lines live, 1024 to a page, in a temporary object file, and
-- one page is in memory at a time. Line i is the string with record number
-- lines [i]; record r lives in page r // 1024, slot r \\ 1024, and page p is
-- stored under key p + 1. A changed text is written back on disconnection.

class TEXTFILE

feature

	buf_dirty: BOOLEAN
			-- Was the page in memory changed since it was loaded or stored?

	buffer: ARRAY [STRING]
			-- The page in memory, slots 0..1023.

	count: INTEGER
			-- Number of lines.

	crnt_buf: INTEGER
			-- Number of the page in buffer; -1 when none.

	free: INTEGER
			-- Record number of the next inserted line.

	fs: FILE_SYSTEM

	is_connected: BOOLEAN

	is_dirty: BOOLEAN
			-- Was a line inserted since connection?

	lines: ARRAY [INTEGER]
			-- Record number of each line, from 1.

	orig_file: FILE [CHARACTER]
			-- The text file while it is read or written.

	orig_path: STRING
			-- Absolute path of the text file.

	temp_file: FILE [ARRAY [STRING]]
			-- The pages.

	temp_path: STRING
			-- Absolute path of the temporary file.

	connect (handle: INTEGER) is
			-- Read the text of the file opened as handle (file_system.open)
			-- into lines, and close it. A failure leaves no temporary file.
		local
			i, n: INTEGER
		do
			!! buffer.make (0, 1023)
			!! fs.make
			!! orig_file
			orig_file.connect_to (handle)
			open_temp
			c_split_lines (Current, $read_chunk, $store_page, orig_file.count, buffer)
			count := c_line_count
			orig_path := fs.absolute_path (fs.identify (handle))
			orig_file.close
			n := count
			if n < 16 then
				n := 16
			end
			!! lines.make (1, n)
			from
				i := 1
			until
				i > count
			loop
				lines.put (i - 1, i)
				i := i + 1
			end
			crnt_buf := -1
			is_connected := true
			free := count
		rescue
			discard_temp_files (Void)
		end

	item (i: INTEGER): STRING is
			-- Line i.
		local
			r: INTEGER
		do
			r := lines.item (i)
			load_page (r // 1024)
			Result := buffer.item (r \\ 1024)
		end

	insert (s: STRING; i: INTEGER) is
			-- Add s as the line after line i (0 puts it first).
		do
			count := count + 1
			if lines.capacity <= count then
				lines.resize (1, lines.capacity + 16)
			end
			load_page (free // 1024)
			buffer.put (s, free \\ 1024)
			buf_dirty := true
			if count - i = 1 then
				lines.put (free, count)
			else
				lines.insert_after (free, i)
			end
			is_dirty := true
			free := free + 1
		end

	disconnect is
			-- Write a changed text back, every line ended; remove the temporary file.
			-- The text is written whole into a new file first and then copied over
			-- the original, which is replaced in one step, so a failure never leaves
			-- a half-written text, nor any temporary file.
		local
			new_path: STRING
		do
			if is_dirty then
				new_path := new_temp_path
				!! orig_file
				orig_file.connect_to (fs.open (new_path, "rw", true))
				flush_page
				c_join_lines (Current, $write_chunk, $load_page, $buffer_of, lines, count, chunk_buffer)
				orig_file.close
				fs.copy_file (new_path, orig_path)
				c_discard_file (0, new_path.to_external)
			end
			discard_temp_files (Void)
		rescue
			discard_temp_files (new_path)
		end

feature {NONE}

	open_temp is
			-- Create and connect the temporary file of pages.
		do
			temp_path := new_temp_path
			!! temp_file
			temp_file.connect_to (fs.open (temp_path, "rw", true))
		end

	new_temp_path: STRING is
			-- The absolute path of a new temporary file, removed at the latest when
			-- the program ends, an end through an exception included.
		do
			Result := fs.absolute_path (fs.temp_file)
			c_remove_at_end (Result.to_external)
		end

	discard_temp_files (new_path: STRING) is
			-- Close the temporary file of pages and the new text (when new_path is
			-- not Void) without writing either back, and remove both: their contents
			-- are not needed again. Raises nothing.
		do
			if new_path /= Void and orig_file /= Void then
				c_discard_file (orig_file.hook, new_path.to_external)
			end
			if temp_path /= Void and temp_file /= Void then
				c_discard_file (temp_file.hook, temp_path.to_external)
			end
			is_connected := false
		end

	load_page (p: INTEGER) is
			-- Make page p the one in buffer.
		do
			if p /= crnt_buf then
				if buf_dirty then
					flush_page
				end
				if temp_file.count <= p then
					!! buffer.make (0, 1023)
				else
					buffer := temp_file.item (p + 1)
				end
				crnt_buf := p
			end
		end

	flush_page is
			-- Store the page in buffer.
		do
			temp_file.put (buffer, crnt_buf + 1)
			buf_dirty := false
		end

	read_chunk (i, j: INTEGER): ARRAY [CHARACTER] is
			-- Bytes i..j of the text file, zero beyond its end.
		do
			Result := orig_file.read_range (i, j)
		end

	store_page (page: ARRAY [STRING]; n: INTEGER) is
			-- Store page under key n.
		do
			temp_file.put (page, n)
		end

	write_chunk (a: ARRAY [CHARACTER]; i, j: INTEGER) is
			-- Bytes i..j of the text file := a.
		do
			orig_file.write_range (a, i, j)
		end

	buffer_of: ARRAY [STRING] is
		do
			Result := buffer
		end

	chunk_buffer: ARRAY [CHARACTER] is
			-- Output block of the joiner.
		once
			!! Result.make (0, 1023)
		end

	c_remove_at_end (path: POINTER) is
		external "C"
		alias "RTFM_remove_at_end"
		end

	c_discard_file (hook: INTEGER; path: POINTER) is
		external "C"
		alias "RTFM_discard_file"
		end

	c_line_count: INTEGER is
		external "C"
		alias "RT_split_count"
		end

	c_split_lines (owner: ANY; chunk, page: POINTER; n: INTEGER; page_array: ARRAY [STRING]) is
		external "C"
		alias "RT_split_lines"
		end

	c_join_lines (owner: ANY; write, load, current_page: POINTER; records: ARRAY [INTEGER]; n: INTEGER; block: ARRAY [CHARACTER]) is
		external "C"
		alias "RT_join_lines"
		end

end -- class TEXTFILE
