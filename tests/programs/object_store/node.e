-- A node of the stored graphs: a value, a name and two links.

class NODE

creation
	make

feature

	value: INTEGER

	name: STRING

	next: NODE

	other: NODE

	make (v: INTEGER; n: STRING) is
		do
			value := v
			name := n
		end

	set_next (n: NODE) is
		do
			next := n
		end

	set_other (n: NODE) is
		do
			other := n
		end

end -- class NODE
