-- The assertions of generated code stay dormant, since nothing switches
-- a class's monitoring on; a precondition that the class library checks
-- itself ends the program through the outermost rescue frame, with its
-- report in "eiffel.err" and exit status 255.

class PRECONDITION_VIOLATION

creation
	make

feature

	make is
		local
			io: BASIC_IO
			a: ACCOUNT
			f: FORMAT
		do
			!!io
			!!a
			a.deposit (10)
			a.withdraw (25)
			io.put_string ("dormant assertions let the balance reach ")
			io.put_integer (a.balance)
			io.new_line
			!!f
			io.put_integer (f.s2i ("12"))
			io.new_line
			io.put_integer (f.s2i ("twelve"))
			io.put_string ("never printed%N")
		end

end -- class PRECONDITION_VIOLATION
