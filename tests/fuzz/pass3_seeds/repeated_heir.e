-- A generic class inherited twice: renaming, export, redefinition and select,
-- the parent's version kept under a new name.
class X
inherit
	STACK [INTEGER]
		rename
			put as push_raw
		export
			{NONE} push_raw
		redefine
			is_equal
		select
			is_equal
		end
	STACK [INTEGER]
		rename
			put as push_raw,
			is_equal as stack_is_equal
		end
creation
	make
feature
	pushes: INTEGER
	push (n: INTEGER) is
		do
			push_raw (n)
			pushes := pushes + 1
		end
	is_equal (other: like Current): BOOLEAN is
		do
			Result := pushes = other.pushes and then stack_is_equal (other)
		end
	drain: INTEGER is
		do
			from
			until
				empty
			loop
				Result := Result + item
				remove
			end
		end
end
