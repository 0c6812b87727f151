-- The class of Void: it conforms to every reference type, has no instances and
-- is never translated.

class NONE

end -- class NONE
