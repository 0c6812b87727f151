-- A class that inherits one parent twice, used directly and through the
-- parent's type.

class REPEATED_INHERITANCE

creation
	make

feature

	io: BASIC_IO

	make is
		local
			t: TWO_COUNTERS
			c: COUNTER
		do
			!!io
			!!t.make ("shots")
			t.bump (3)
			t.miss (1)
			t.bump (2)
			show (t)
			io.put_string (t.report)
			io.put_string (" and ")
			io.put_string (t.quiet_report)
			io.new_line
			c := t
			c.bump (10)
			c.set_label ("rounds")
			io.put_string ("through COUNTER: ")
			io.put_string (c.report)
			io.put_string (" total ")
			io.put_integer (c.total)
			io.new_line
			show (t)
		end

	show (t: TWO_COUNTERS) is
		do
			io.put_string (t.label)
			io.put_string (": hits ")
			io.put_integer (t.hits)
			io.put_string (", misses ")
			io.put_integer (t.misses)
			io.new_line
		end

end -- class REPEATED_INHERITANCE
