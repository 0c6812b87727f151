-- Default parent of every class that names none.

class ANY

inherit
	PLATFORM

feature

end -- class ANY
