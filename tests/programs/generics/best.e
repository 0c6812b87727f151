-- A box that keeps the greatest value it was offered.

class BEST [G -> COMPARABLE]

inherit
	BOX [G]
		redefine
			replace
		end

creation
	make

feature

	offers: INTEGER

	replace (x: G) is
		do
			offers := offers + 1
			if content < x then
				content := x
				changes := changes + 1
			end
		end

end -- class BEST
