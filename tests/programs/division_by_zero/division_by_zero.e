-- An INTEGER division by zero at run time (a constant zero is refused by the
-- compiler): the floating-point signal becomes an exception that ends the run.

class DIVISION_BY_ZERO

creation
	make

feature

	io: BASIC_IO

	divisor: INTEGER

	make is
		do
			!!io
			divisor := 4
			io.put_integer (100 // divisor)
			io.new_line
			divisor := divisor - 4
			io.put_integer (100 \\ divisor)
			io.new_line
			io.put_string ("not reached%N")
		end

end -- class DIVISION_BY_ZERO
