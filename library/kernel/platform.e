-- Platform constants; none so far.

class PLATFORM

inherit
	GENERAL

feature

end -- class PLATFORM
