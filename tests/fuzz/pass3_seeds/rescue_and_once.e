-- Rescue and retry, once routines, check and debug instructions.
class X
feature
	attempts: INTEGER
	shared: STRING is
		once
			!!Result.make (0)
			Result.append ("shared")
		end
	setup is
		once
			attempts := 0
		end
	safe_div (a, b: INTEGER): INTEGER is
		local
			failed: BOOLEAN
		do
			if failed then
				Result := 0
			else
				Result := a // b
			end
		rescue
			attempts := attempts + 1
			failed := true
			retry
		end
	fail is
		local
			ex: EXCEPTION
		do
			!!ex
			ex.raise ("fail", "always", 1, Void)
		end
	checked (s: STRING): INTEGER is
		do
			check
				given: s /= Void
			end
			debug
				Result := -1
			end
			Result := s.count + shared.count
		end
end
