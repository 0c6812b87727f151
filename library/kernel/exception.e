-- Raising exceptions, and recording signals instead of raising them.

class EXCEPTION

feature

	raise (routine_name, tag: STRING; code: INTEGER; object: ANY) is
			-- Raise code with the two texts (Void gives an empty text); does not return.
		local
			r, t: STRING
		do
			r := routine_name
			if r = Void then
				r := ""
			end
			t := tag
			if t = Void then
				t := ""
			end
			c_raise (r.to_external, t.to_external, code, object)
		end

	ignore (code: INTEGER) is
			-- From now on record the signal of exception code (10036-10045) instead of raising.
		do
			c_catch_signal (code)
		end

	signal_code: INTEGER is
			-- Code of the last recorded signal; 0 if none.
		do
			Result := c_last_signal
		end

feature {NONE}

	c_raise (routine_name, tag: POINTER; code: INTEGER; object: ANY) is
		external "C"
		alias "RTC4_raise"
		end

	c_catch_signal (code: INTEGER) is
		external "C"
		alias "RT_catch_signal"
		end

	c_last_signal: INTEGER is
		external "C"
		alias "RT_last_signal"
		end

end -- class EXCEPTION
