-- A figure with a name; its area and its description are given by each kind.

deferred class SHAPE

feature

	name: STRING
			-- Set by each kind's creation.

	sides: INTEGER
			-- Laid out after the attributes that the kinds add before it.

	area: INTEGER is
		deferred
		end

	describe: STRING is
		do
			Result := clone (name)
			Result.append (" of area ")
			Result.append (format.i2s ("", area))
		end

	format: FORMAT is
		once
			!!Result
		end

end -- class SHAPE
