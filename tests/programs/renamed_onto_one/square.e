-- The effective area effects the deferred size under the one name measure; the deferred
-- width and height are joined as side, which the class effects.

class SQUARE

inherit
	SHAPE
		rename
			area as measure,
			size as measure,
			width as side,
			height as side
		end

creation
	make

feature

	make is
		do
		end

	side (n: INTEGER): INTEGER is
		do
			Result := n * 2
		end

end
