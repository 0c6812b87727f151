-- Access to object internals; no features of its own.

class INTERNAL

inherit
	ANY

feature

end -- class INTERNAL
