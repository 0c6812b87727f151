class A
feature
  f: INTEGER is do Result := 1 end
end
