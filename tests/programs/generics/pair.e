-- Two values of two types.

class PAIR [G, H]

creation
	make

feature

	first: G

	second: H

	make (a: G; b: H) is
		do
			first := a
			second := b
		end

	swapped: PAIR [H, G] is
		do
			!!Result.make (second, first)
		end

end -- class PAIR
