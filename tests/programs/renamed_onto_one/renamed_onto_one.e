-- Each renamed feature called under its new name and, through the parent's type, under each
-- of its old names.

class RENAMED_ONTO_ONE

creation
	make

feature

	make is
		local
			square: SQUARE
			shape: SHAPE
			io: BASIC_IO
		do
			!!io
			!!square.make
			shape := square
			io.put_integer (square.measure)
			io.new_line
			io.put_integer (shape.area)
			io.new_line
			io.put_integer (shape.size)
			io.new_line
			io.put_integer (square.side (5))
			io.new_line
			io.put_integer (shape.width (3))
			io.new_line
			io.put_integer (shape.height (4))
			io.new_line
		end

end
