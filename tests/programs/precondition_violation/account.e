-- A balance with a precondition, a postcondition and a class invariant.

class ACCOUNT

feature

	balance: INTEGER

	deposit (n: INTEGER) is
		require
			positive: n > 0
		do
			balance := balance + n
		ensure
			added: balance = old balance + n
		end

	withdraw (n: INTEGER) is
		require
			covered: n <= balance
		do
			balance := balance - n
		ensure
			taken: balance = old balance - n
		end

invariant

	not_overdrawn: balance >= 0

end -- class ACCOUNT
