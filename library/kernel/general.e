-- The operations that every object has: equality, copy and clone.

class GENERAL

feature

	is_equal (other: like Current): BOOLEAN is
			-- Same class and equal fields; expanded attributes are compared
			-- with their own (dynamically bound) is_equal.
		do
			if c_has_expanded (Current) then
				Result := c_field_equal (Current, other, $expanded_is_equal)
			else
				Result := c_standard_equal (Current, other)
			end
		end

	copy (other: like Current) is
			-- Copy the fields of other; expanded attributes get fresh clones.
		do
			standard_copy (other)
		end

	standard_copy (other: like Current) is
			-- The copy of this class, for heirs that call it before their own work.
		do
			if c_has_expanded (Current) then
				c_field_copy (Current, other, $clone)
			else
				c_standard_copy (Current, other)
			end
		end

	clone (other: ANY): like other is
			-- Void for Void; else a new object of other's type, copied from it.
			-- Also the callback of the field-wise copy for expanded referents.
		do
			if other /= Void then
				Result := c_new_like (other)
				Result.copy (other)
			end
		end

	equal (a, b: ANY): BOOLEAN is
			-- Both Void, or both attached and a.is_equal (b).
		do
			if a = Void then
				Result := b = Void
			elseif b /= Void then
				Result := a.is_equal (b)
			end
		end

	same_type (a, b: ANY): BOOLEAN is
			-- Do a and b have the same class?
		do
			Result := c_same_type (a, b)
		end

	void: NONE is
			-- The Void reference.
		once
		end

feature {NONE}

	expanded_is_equal (other: like Current): BOOLEAN is
			-- Callback of the field-wise equality: the run-time library calls it
			-- on an expanded referent with the other object's referent.
		do
			Result := is_equal (other)
		end

	c_has_expanded (a: ANY): BOOLEAN is
		external "C"
		alias "RTC11_has_expanded"
		end

	c_field_equal (a, b: ANY; callback: POINTER): BOOLEAN is
		external "C"
		alias "RTC11_field_equal"
		end

	c_standard_equal (a, b: ANY): BOOLEAN is
		external "C"
		alias "RTC11_standard_equal"
		end

	c_field_copy (target, source: ANY; callback: POINTER) is
		external "C"
		alias "RTC11_field_copy"
		end

	c_standard_copy (target, source: ANY) is
		external "C"
		alias "RTC11_standard_copy"
		end

	c_new_like (a: ANY): ANY is
		external "C"
		alias "RTC11_new_like"
		end

	c_same_type (a, b: ANY): BOOLEAN is
		external "C"
		alias "RTC11_same_type"
		end

end -- class GENERAL
