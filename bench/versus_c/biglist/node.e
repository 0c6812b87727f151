-- One link of a chain: a value and the next node.

class NODE

creation
	make

feature

	value: INTEGER

	next: NODE

	make (v: INTEGER; n: NODE) is
		do
			value := v
			next := n
		end

end -- class NODE
