-- Reference class of BOOLEAN.

class BOOLEAN_REF

feature

	item: BOOLEAN

end -- class BOOLEAN_REF
