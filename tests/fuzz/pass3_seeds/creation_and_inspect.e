-- A creation procedure, multi-branch choices and conditionals.
class X
creation
	make
feature
	kind: CHARACTER
	level: INTEGER
	make (c: CHARACTER; n: INTEGER) is
		do
			kind := c
			level := n
		end
	describe: STRING is
		do
			inspect kind
			when 'a' .. 'z' then
				Result := "lower"
			when 'A', 'B' then
				Result := "upper"
			else
				Result := "other"
			end
		end
	grade: INTEGER is
		do
			inspect level
			when 1 then
				Result := 10
			when 2, 3 then
				Result := 20
			when 4 .. 9 then
				Result := 30
			else
			end
			if Result > 20 then
				Result := Result - 1
			elseif Result = 0 then
				Result := -1
			else
				Result := Result + 1
			end
		end
	twin_of: X is
		do
			!!Result.make (kind, level + 1)
		end
end
