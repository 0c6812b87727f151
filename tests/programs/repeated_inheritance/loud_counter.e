-- A counter that reports its name in capitals.

class LOUD_COUNTER

inherit
	COUNTER
		redefine
			report
		end

feature

	report: STRING is
		do
			Result := clone (label)
			Result.to_upper
			Result.append ("!")
		end

end -- class LOUD_COUNTER
