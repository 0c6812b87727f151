-- The smallest program: it greets.

class HELLO

creation
	make

feature

	make is
		local
			io: BASIC_IO
		do
			!!io
			io.put_string ("Hello, world%N")
		end

end -- class HELLO
