-- Ancestor of the numeric basic types.

class NUMERIC

inherit
	ANY

feature

end -- class NUMERIC
