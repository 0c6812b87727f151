-- Exceptions: a routine retried until it works; an exception passed up
-- through routines without rescue clauses; a raise of the run-time library
-- caught by its caller; objects kept across a failure and collections; a
-- failed creation; exceptions in a loop and in a rescue clause; locals kept
-- across retries; rescues that pass an exception on.

class RESCUE_RETRY

creation
	make

feature

	io: BASIC_IO

	attempts: INTEGER

	log: STRING

	make is
		local
			i: INTEGER
		do
			!!io
			!!log.make (0)
			io.put_string ("retried until it works: ")
			io.put_integer (flaky (3))
			io.put_string (" after ")
			io.put_integer (attempts)
			io.put_string (" attempts")
			io.new_line
			propagate
			io.put_string (log)
			io.new_line
			io.put_string ("parsed: ")
			io.put_integer (parse ("42"))
			io.put_string (" and ")
			io.put_integer (parse ("4x2"))
			io.new_line
			io.put_string ("kept across a failure and collections: ")
			io.put_string (survivor)
			io.new_line
			io.put_string ("creation failed: ")
			io.put_string (failed_creation)
			io.new_line
			io.put_string ("divisions in a loop:")
			from
				i := 1
			until
				i > 5
			loop
				io.put_string (" ")
				io.put_integer (safe_div (10, i - 3))
				i := i + 1
			end
			io.new_line
			io.put_string (outer)
			io.new_line
			io.put_string ("locals of every kind kept by retry: ")
			io.put_integer (kept_locals)
			io.new_line
			io.put_string ("rescued ")
			io.put_integer (nested)
			io.put_string (" times on the way out")
			io.new_line
		end

	flaky (n: INTEGER): INTEGER is
			-- n * 10, after n - 1 failed attempts.
		local
			ex: EXCEPTION
		do
			attempts := attempts + 1
			if attempts < n then
				!!ex
				ex.raise ("flaky", "not yet", 1, Void)
			end
			Result := n * 10
		rescue
			retry
		end

	propagate is
			-- Catch what two levels below raise.
		local
			done: BOOLEAN
		do
			if not done then
				level_one
			end
			log.append ("; caught at the top")
		rescue
			log.append ("; top rescue")
			done := true
			retry
		end

	level_one is
		do
			log.append ("level one")
			level_two
			log.append ("; never here")
		end

	level_two is
		local
			ex: EXCEPTION
		do
			log.append ("; level two")
			!!ex
			ex.raise ("level_two", "deep", 77, Void)
		end

	parse (s: STRING): INTEGER is
			-- s as an integer; -1 when it is not one.
		local
			f: FORMAT
			failed: BOOLEAN
		do
			if failed then
				Result := -1
			else
				!!f
				Result := f.s2i (s)
			end
		rescue
			failed := true
			retry
		end

	survivor: STRING is
			-- Strings made before a failure deep below, read after the retry
			-- and after enough garbage to run the collector several times.
		local
			keep: ARRAY [STRING]
			tried: BOOLEAN
			i: INTEGER
			f: FORMAT
		do
			!!f
			if not tried then
				!!keep.make (1, 100)
				from
					i := 1
				until
					i > 100
				loop
					keep.put (f.i2s ("", i), i)
					i := i + 1
				end
				churn_and_fail (3)
			end
			from
				i := 1
			until
				i > 200000
			loop
				Result := f.i2s ("", i)
				i := i + 1
			end
			Result := clone (keep.item (1))
			Result.append ("..")
			Result.append (keep.item (100))
		rescue
			tried := true
			retry
		end

	churn_and_fail (n: INTEGER) is
			-- Hold fresh objects in locals n routines deep, then fail.
		local
			junk: ARRAY [STRING]
			ex: EXCEPTION
		do
			!!junk.make (1, 1000)
			junk.put ("junk", 1)
			if n = 0 then
				!!ex
				ex.raise ("churn_and_fail", "bottom", 9, junk)
			else
				churn_and_fail (n - 1)
			end
		end

	failed_creation: STRING is
		local
			w: WIDGET
			tried: BOOLEAN
		do
			if not tried then
				!!w.make (-1)
				Result := "no"
			else
				!!w.make (1)
				Result := "retried with size "
				Result.append (w.size_text)
			end
		rescue
			tried := true
			retry
		end

	safe_div (a, b: INTEGER): INTEGER is
			-- a // b; -999 when b is 0.
		local
			ex: EXCEPTION
			failed: BOOLEAN
		do
			if failed then
				Result := -999
			else
				if b = 0 then
					!!ex
					ex.raise ("safe_div", "zero", 3, Void)
				end
				Result := a // b
			end
		rescue
			failed := true
			retry
		end

	outer: STRING is
			-- Retries after a callee whose rescue clause raises again.
		local
			tried: BOOLEAN
		do
			if not tried then
				Result := inner
			else
				Result := "a raise in a rescue clause passed on"
			end
		rescue
			tried := true
			retry
		end

	inner: STRING is
		local
			ex: EXCEPTION
		do
			!!ex
			ex.raise ("inner", "first", 4, Void)
		rescue
			!!ex
			ex.raise ("inner rescue", "second", 5, Void)
		end

	kept_locals: INTEGER is
			-- Fails twice; each attempt adds to locals of every basic kind.
		local
			r: REAL
			c: CHARACTER
			b: BOOLEAN
			n: INTEGER
			ex: EXCEPTION
		do
			r := r + 1.5
			if c = 'a' then
				b := true
			end
			c := 'a'
			n := n + 1
			if n < 3 then
				!!ex
				ex.raise ("kept_locals", "again", 6, Void)
			end
			Result := n * 100
			if r > 4.0 and b then
				Result := Result + 1
			end
		rescue
			retry
		end

	depth: INTEGER

	nested: INTEGER is
			-- Three routines deep, each rescue counting and passing on; the
			-- outermost retries once.
		local
			tried: BOOLEAN
		do
			if not tried then
				down (3)
			end
			Result := depth
		rescue
			tried := true
			retry
		end

	down (n: INTEGER) is
		local
			ex: EXCEPTION
		do
			if n = 0 then
				!!ex
				ex.raise ("down", "bottom", 5, Void)
			else
				down (n - 1)
			end
		rescue
			depth := depth + 1
		end

end -- class RESCUE_RETRY
