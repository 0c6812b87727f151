-- Text files of the library: a file written byte by byte, read back line by line, lines
-- appended and inserted, a text of several pages, existence tested, the file removed.

class TEXT_FILES

creation
	make

feature

	io: BASIC_IO

	fs: FILE_SYSTEM

	make is
		do
			!!io
			!!fs.make
			show_exists
			write_bytes ("alpha%Nbeta%R%Ngamma")
			show_exists
			show_lines
			append_lines
			show_lines
			show_size
			unchanged_text
			many_pages
			long_line
			fs.remove_file (path)
			show_exists
		end

	path: STRING is "notes.txt"

	write_bytes (text: STRING) is
			-- Make the file path hold exactly the characters of text.
		local
			f: FILE [CHARACTER]
			a: ARRAY [CHARACTER]
			i: INTEGER
		do
			fs.add_file (path, "rw.rw.rw")
			!!a.make (1, text.count)
			from
				i := 1
			until
				i > text.count
			loop
				a.put (text.item (i), i)
				i := i + 1
			end
			!!f
			f.connect_to (fs.open (path, "rw", true))
			f.write_range (a, 1, text.count)
			f.close
		end

	show_exists is
		do
			if fs.file_exists (path) then
				io.put_string ("exists%N")
			else
				io.put_string ("absent%N")
			end
		end

	show_lines is
			-- Every line of the file, numbered.
		local
			t: TEXTFILE
			i: INTEGER
		do
			!!t
			t.connect (fs.open (path, "r", false))
			io.put_string ("lines: ")
			io.put_integer (t.count)
			io.new_line
			from
				i := 1
			until
				i > t.count
			loop
				io.put_integer (i)
				io.put_string (" [")
				io.put_string (t.item (i))
				io.put_string ("]%N")
				i := i + 1
			end
			t.disconnect
		end

	append_lines is
			-- A line after the last, one before the first and one in the middle.
		local
			t: TEXTFILE
		do
			!!t
			t.connect (fs.open (path, "r", false))
			t.insert ("delta", t.count)
			t.insert ("first", 0)
			t.insert ("middle", 2)
			t.disconnect
		end

	file_size: INTEGER is
		local
			f: FILE [CHARACTER]
		do
			!!f
			f.connect_to (fs.open (path, "r", false))
			Result := f.count
			f.close
		end

	show_size is
		do
			io.put_string ("bytes: ")
			io.put_integer (file_size)
			io.new_line
		end

	unchanged_text is
			-- Reading a text without changing it leaves its file as it was.
		local
			t: TEXTFILE
			before: INTEGER
		do
			write_bytes ("no line end")
			before := file_size
			!!t
			t.connect (fs.open (path, "r", false))
			t.disconnect
			io.put_string ("unchanged: ")
			if file_size = before then
				io.put_string ("yes%N")
			else
				io.put_string ("no%N")
			end
		end

	many_pages is
			-- 3000 lines span three pages of the paged text file.
		local
			t: TEXTFILE
			f: FORMAT
			i: INTEGER
			line: STRING
		do
			write_bytes ("")
			!!f
			!!t
			t.connect (fs.open (path, "r", false))
			from
				i := 1
			until
				i > 3000
			loop
				line := "line "
				line.append (f.i2s ("", i))
				t.insert (line, i - 1)
				i := i + 1
			end
			t.disconnect
			!!t
			t.connect (fs.open (path, "r", false))
			io.put_string ("lines: ")
			io.put_integer (t.count)
			io.new_line
			io.put_string (t.item (2500))
			io.new_line
			io.put_string (t.item (1))
			io.new_line
			io.put_string (t.item (3000))
			io.new_line
			io.put_string ("[")
			io.put_string (t.item (3001))
			io.put_string ("]%N")
			io.put_string (t.item (1024))
			io.new_line
			io.put_string (t.item (1025))
			io.new_line
			t.disconnect
		end

	long_line is
			-- A line longer than the joiner's output block is written and read back whole.
		local
			t: TEXTFILE
			s: STRING
		do
			write_bytes ("")
			!!s.make (2500)
			s.fill ('x')
			s.put ('y', 2500)
			!!t
			t.connect (fs.open (path, "r", false))
			t.insert (s, 0)
			t.disconnect
			!!t
			t.connect (fs.open (path, "r", false))
			io.put_string ("long line: ")
			io.put_integer (t.item (1).count)
			io.put_string (" ")
			io.put_string (t.item (1).substring (2498, 2500))
			io.new_line
			t.disconnect
			show_size
		end

end -- class TEXT_FILES
