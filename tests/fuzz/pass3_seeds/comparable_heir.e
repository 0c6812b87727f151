-- An heir of COMPARABLE, anchored types, generic containers of the library.
class X
inherit
	COMPARABLE
creation
	make
feature
	value: INTEGER
	items: ARRAY [STRING]
	make (n: INTEGER) is
		do
			value := n
			!!items.make (1, n)
			items.put ("one", 1)
		end
	infix "<" (other: like Current): BOOLEAN is
		do
			Result := value < other.value
		end
	prefix "-": like Current is
		do
			!!Result.make (- value)
		end
	largest (a: ARRAY [X]): X is
		local
			i: INTEGER
		do
			from
				i := a.lower
			until
				i > a.upper
			loop
				if Result = Void or else Result < a.item (i) then
					Result := a.item (i)
				end
				i := i + 1
			end
		end
	first_item: STRING is
		local
			any: ANY
		do
			any := items.item (1)
			Result ?= any
		end
end
