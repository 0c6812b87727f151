-- Text files whose temporary files must not outlive them (run.sh limits the file size and
-- counts what is left): "insert n" adds n lines to "notes.txt" and disconnects, so a limit
-- makes a page store or the rewrite fail; "raise" ends the program through an exception while
-- a text is connected; "caught" has the rewrite fail under a rescue and tells whether the
-- temporary files were removed at once.

class TEXT_FILE_FAILURES

creation
	make

feature

	io: BASIC_IO

	fs: FILE_SYSTEM

	path: STRING is "notes.txt"

	make is
		local
			env: ENVIRONMENT
			f: FORMAT
			t: TEXTFILE
			ex: EXCEPTION
		do
			!!io
			!!fs.make
			!!env
			!!f
			fs.add_file (path, "rw.rw.rw")
			if env.argument (1).is_equal ("insert") then
				!!t
				t.connect (fs.open (path, "r", false))
				insert_lines (t, f.s2i (env.argument (2)))
				t.disconnect
			elseif env.argument (1).is_equal ("raise") then
				!!t
				t.connect (fs.open (path, "r", false))
				insert_lines (t, 2000)
				!!ex
				ex.raise ("text_file_failures", "ended while connected", 1, Void)
			else
				caught
			end
		end

	insert_lines (t: TEXTFILE; n: INTEGER) is
			-- n lines of 60 characters after the last.
		local
			i: INTEGER
			line: STRING
		do
			from
				i := 1
			until
				i > n
			loop
				!!line.make (60)
				line.fill ('x')
				t.insert (line, t.count)
				i := i + 1
			end
		end

	caught is
			-- A rewrite of 500 lines that fails, and whether the text's temporary file is there.
		local
			t: TEXTFILE
			failed: BOOLEAN
		do
			if not failed then
				!!t
				t.connect (fs.open (path, "r", false))
				insert_lines (t, 500)
				t.disconnect
				io.put_string ("rewritten%N")
			elseif fs.file_exists (t.temp_path) then
				io.put_string ("failed; its temporary file is there%N")
			else
				io.put_string ("failed; no temporary file%N")
			end
		rescue
			failed := true
			retry
		end

end -- class TEXT_FILE_FAILURES
