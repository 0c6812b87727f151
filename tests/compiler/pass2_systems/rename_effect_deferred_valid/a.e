deferred class A
feature
  f: INTEGER is do Result := 1 end
  g: INTEGER is deferred end
end
