-- Attributes, a loop with its invariant and variant, assertions.
class X
feature
	count: INTEGER
	name: STRING
	ratio: REAL
	done: BOOLEAN
	sum (n: INTEGER): INTEGER is
		require
			non_negative: n >= 0
		local
			i: INTEGER
		do
			from
				i := 1
			invariant
				i <= n + 1
			variant
				n - i + 1
			until
				i > n
			loop
				Result := Result + i * 2 - i \\ 3 + i // 2
				i := i + 1
			end
			count := count + 1
		ensure
			positive: Result >= 0
			counted: count = old count + 1
		end
	set_name (s: STRING) is
		do
			name := s
			ratio := s.count / 2.5
			done := name /= Void and then not done or else count > 3
		end
invariant
	count >= 0
end
