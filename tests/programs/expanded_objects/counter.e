-- A counter declared expanded where it is used (the class itself is not).

class COUNTER

feature

	value: INTEGER

	increment is
		do
			value := value + 1
		end

end -- class COUNTER
