-- Access to objects that the whole system shares through once functions.

class SHARED

feature

	log: STRING is
			-- One string for every object that inherits this class.
		once
			!!Result.make (0)
			Result.append ("log:")
			calls.increment
		end

	calls: COUNTER is
			-- Counts how often the bodies of once routines ran.
		once
			!!Result
		end

	answer: INTEGER is
			-- A once function of a basic type.
		once
			calls.increment
			Result := 6 * 7
		end

	greet is
			-- A once procedure.
		once
			log.append (" greeted")
			calls.increment
		end

end -- class SHARED
