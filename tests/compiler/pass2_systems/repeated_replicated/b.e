class B
inherit A redefine f end
feature
  f: INTEGER is do Result := 3 end
end
