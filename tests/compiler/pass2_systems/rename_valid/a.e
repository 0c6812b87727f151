class A
feature
  f: INTEGER
  infix "+" (other: INTEGER): INTEGER is do Result := f + other end
end
