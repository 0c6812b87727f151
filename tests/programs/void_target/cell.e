-- A value and a name, each with a single version.

class CELL

feature

	value: INTEGER

	name: STRING

	set_value (v: INTEGER) is
		do
			value := v
		end

	name_length: INTEGER is
		do
			Result := name.count
		end

end -- class CELL
