-- Console lines. An object made with make writes to standard error, one made
-- without a creation call to standard output.

class BASIC_IO

feature

	output_device: INTEGER
			-- 1 standard error, 0 standard output.

	make is
			-- Write to standard error.
		do
			output_device := 1
		end

	put_string (s: STRING) is
		do
			c_put_text (s.to_external, output_device)
		end

	put_integer (n: INTEGER) is
		do
			c_put_integer (n, output_device)
		end

	new_line is
		do
			c_put_newline (output_device)
		end

	read_line is
			-- Read one line of standard input (at most 127 characters).
		do
			c_read_input
		end

	last_string: STRING is
			-- The line last read, as a new string; empty before the first read.
		do
			Result := c_last_input
		end

feature {NONE}

	c_put_text (text: POINTER; device: INTEGER) is
		external "C"
		alias "RT_put_text"
		end

	c_put_integer (n, device: INTEGER) is
		external "C"
		alias "RT_put_integer"
		end

	c_put_newline (device: INTEGER) is
		external "C"
		alias "RT_put_newline"
		end

	c_read_input is
		external "C"
		alias "RT_read_input"
		end

	c_last_input: STRING is
		external "C"
		alias "RT_last_input"
		end

end -- class BASIC_IO
