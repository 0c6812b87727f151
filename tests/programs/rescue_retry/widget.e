-- An object whose creation fails for a size below 1.

class WIDGET

creation
	make

feature

	size: INTEGER

	make (n: INTEGER) is
		local
			ex: EXCEPTION
		do
			if n < 1 then
				!!ex
				ex.raise ("widget.make", "size below 1", 12, Void)
			end
			size := n
		end

	size_text: STRING is
		local
			f: FORMAT
		do
			!!f
			Result := f.i2s ("", size)
		end

end -- class WIDGET
