-- Once functions: a shared object made on the first call and returned by
-- every later one, from any object and any class; a once function of a
-- basic type; a once procedure whose body runs a single time.

class ONCE_FUNCTIONS

inherit
	SHARED

creation
	make

feature

	io: BASIC_IO

	make is
		local
			a, b: WORKER
			i: INTEGER
			p: PLACE
		do
			!!io
			io.put_string ("bodies run before any call: ")
			io.put_integer (calls.value)
			io.new_line
			!!a.make ("ann")
			!!b.make ("bob")
			a.work
			b.work
			greet
			io.put_string (log)
			io.new_line
			io.put_string ("same log object: ")
			put_boolean (a.log = b.log and log = a.log)
			io.new_line
			from
				i := 1
			until
				i > 3
			loop
				io.put_integer (answer + i)
				io.put_string (" ")
				i := i + 1
			end
			io.put_integer (a.answer)
			io.new_line
			io.put_string ("bodies run: ")
			io.put_integer (calls.value)
			io.new_line
			-- A once function of an expanded type keeps its value; callers get copies.
			p := home
			p.set (1)
			io.put_string ("home: ")
			io.put_integer (home.x)
			io.put_string (" copy: ")
			io.put_integer (p.x)
			io.new_line
			io.put_string ("first line: ")
			io.put_string (first_line)
			io.put_string (first_line)
			io.new_line
		end

	first_line: STRING is
			-- A once function of this class alone; its body changes nothing
			-- shared, so calling it twice shows one string.
		once
			Result := "[once]"
			calls.increment
		end

	home: PLACE is
			-- A once function whose Result is an expanded object.
		once
			Result.set (7)
		end

feature {NONE}

	put_boolean (b: BOOLEAN) is
		do
			if b then
				io.put_string ("T")
			else
				io.put_string ("F")
			end
		end

end -- class ONCE_FUNCTIONS
