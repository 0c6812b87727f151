-- Numbers to text and back; the width is a printf field width without
-- the conversion letter ("5", "-5", "0.2" ...).

class FORMAT

feature

	i2s (width: STRING; n: INTEGER): STRING is
		do
			Result := c_i2s (width.to_external, n)
		end

	r2s (width: STRING; r: REAL): STRING is
		do
			Result := c_r2s (width.to_external, r)
		end

	s2i (text: STRING): INTEGER is
		do
			Result := c_s2i (text.to_external)
		end

	s2r (text: STRING): REAL is
		do
			Result := c_s2r (text.to_external)
		end

feature {NONE}

	c_i2s (width: POINTER; n: INTEGER): STRING is
		external "C"
		alias "RT_format_i2s"
		end

	c_r2s (width: POINTER; r: REAL): STRING is
		external "C"
		alias "RT_format_r2s"
		end

	c_s2i (text: POINTER): INTEGER is
		external "C"
		alias "RT_format_s2i"
		end

	c_s2r (text: POINTER): REAL is
		external "C"
		alias "RT_format_s2r"
		end

end -- class FORMAT
