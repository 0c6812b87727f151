-- A number that goes up by one.

class COUNTER

feature

	value: INTEGER

	increment is
		do
			value := value + 1
		end

end -- class COUNTER
