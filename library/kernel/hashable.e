-- Objects that hash tables can keep as keys.

deferred class HASHABLE

feature

	hash_code: INTEGER is
			-- A value that is never negative and equal for equal objects.
		deferred
		end

end -- class HASHABLE
