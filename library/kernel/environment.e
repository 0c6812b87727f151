-- Command-line arguments and environment variables.

class ENVIRONMENT

feature

	argument_count: INTEGER is
			-- Number of arguments, the program not counted.
		do
			Result := c_argument_count
		end

	argument (i: INTEGER): STRING is
			-- Argument i as a new string; 0 is the program.
		do
			Result := c_argument (i)
		end

	get (name: STRING): STRING is
			-- Value of the variable name; Void when unset.
		do
			Result := c_getenv_string (name.to_external)
		end

feature {NONE}

	c_argument_count: INTEGER is
		external "C"
		alias "RT_argument_count"
		end

	c_argument (i: INTEGER): STRING is
		external "C"
		alias "RT_argument"
		end

	c_getenv_string (name: POINTER): STRING is
		external "C"
		alias "RT_getenv_string"
		end

end -- class ENVIRONMENT
