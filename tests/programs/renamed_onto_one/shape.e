-- Four features that an heir renames onto two names: an effective one with a deferred one,
-- and two deferred ones.

deferred class SHAPE

feature

	area: INTEGER is
		do
			Result := 12
		end

	size: INTEGER is
		deferred
		end

	width (n: INTEGER): INTEGER is
		deferred
		end

	height (n: INTEGER): INTEGER is
		deferred
		end

end
