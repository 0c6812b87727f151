-- A library stack that counts its pushes and hands out its two top values.

class COUNTING_STACK [G]

inherit
	STACK [G]
		redefine
			put
		end

creation
	make

feature

	pushes: INTEGER

	put (x: G) is
		do
			pushes := pushes + 1
			count := count + 1
			if store.count < count then
				store.resize (1, 2 * store.count)
			end
			store.put (x, count)
		end

	top_two: PAIR [G, G] is
		do
			!!Result.make (store.item (count), store.item (count - 1))
		end

end -- class COUNTING_STACK
