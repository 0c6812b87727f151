-- BIT values: locals and function results that the routine never assigns
-- hold their bits from the start, in every routine kind; a BIT attribute and
-- a constant keep theirs.

class BIT_VALUES

creation
	make

feature

	io: BASIC_IO

	flags: BIT 16

	pattern: BIT 8 is 10100101b

	make is
		local
			w: BIT 12
			n: INTEGER
			v: BIT 40
		do
			!!io
			show ("unassigned local", w.count)
			show ("second unassigned local", v.count)
			show ("local beside an INTEGER", n + w.count)
			show ("unassigned Result", fresh.count)
			show ("Result of a function with a rescue clause", rescued.count)
			show ("attribute", flags.count)
			show ("constant", pattern.count)
			w := fresh_twelve
			show ("local assigned from a function", w.count)
		end

	fresh: BIT 20 is
		do
		end

	fresh_twelve: BIT 12 is
		local
			unused: BIT 3
		do
			show ("local of a function", unused.count)
		end

	rescued: BIT 5 is
		local
			failed: BOOLEAN
		do
			if not failed then
				failed := true
			end
		rescue
			retry
		end

	show (what: STRING; n: INTEGER) is
		do
			io.put_string (what)
			io.put_string (": ")
			io.put_integer (n)
			io.new_line
		end

end -- class BIT_VALUES
