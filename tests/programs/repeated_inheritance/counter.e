-- A named counter.

class COUNTER

feature

	label: STRING

	total: INTEGER

	bump (n: INTEGER) is
		do
			total := total + n
		end

	set_label (s: STRING) is
		do
			label := s
		end

	report: STRING is
		do
			Result := clone (label)
		end

end -- class COUNTER
