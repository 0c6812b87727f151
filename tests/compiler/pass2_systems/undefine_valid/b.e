class B
feature
  f: INTEGER is do Result := 2 end
end
