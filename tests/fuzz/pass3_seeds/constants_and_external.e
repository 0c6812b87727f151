-- Constants, manifest arrays, strings and characters, an external routine.
class X
feature
	Limit: INTEGER is 100
	Greeting: STRING is "hello%N%T%"%/65/"
	First: CHARACTER is 'a'
	Red, Green, Blue: INTEGER is unique
	table: HASH_TABLE [STRING, INTEGER]
	squares: ARRAY [INTEGER] is
		do
			Result := << 1, 4, 9, Limit, Blue >>
		end
	shout (s: STRING): STRING is
		local
			c: CHARACTER
		do
			Result := clone (s)
			c := Result.item (1)
			if c >= First and c.to_integer < 128 then
				Result.to_upper
				Result.append (Greeting.substring (1, 2))
			end
		end
	power (r: REAL; n: INTEGER): REAL is
		do
			Result := r ^ n + (n ^ 3).bit_and (7) - r * 1.5e2
		end
	c_abs (n: INTEGER): INTEGER is
		external "C"
		end
end
