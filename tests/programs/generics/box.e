-- A container of one value of any type.

class BOX [G]

creation
	make

feature

	content: G

	changes: INTEGER

	make (x: G) is
		do
			content := x
		end

	replace (x: G) is
		do
			content := x
			changes := changes + 1
		end

	swap (other: BOX [G]) is
			-- Exchange the contents of Current and other.
		local
			t: G
		do
			t := content
			replace (other.content)
			other.replace (t)
		end

end -- class BOX
