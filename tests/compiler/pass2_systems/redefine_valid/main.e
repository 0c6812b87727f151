class MAIN
inherit A redefine f end
creation make
feature
  make is do end
  f: INTEGER is do Result := 2 end
end
