-- A client that reaches the shared objects through its own inheritance.

class WORKER

inherit
	SHARED

creation
	make

feature

	name: STRING

	make (n: STRING) is
		do
			name := n
			log.append (" ")
			log.append (name)
			greet
		end

	work is
		do
			log.append (" ")
			log.append (name)
			log.append ("+")
			greet
		end

end -- class WORKER
