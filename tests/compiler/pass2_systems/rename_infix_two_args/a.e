class A
feature
  sum (a, b: INTEGER): INTEGER is do Result := a + b end
end
