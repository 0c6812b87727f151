class MAIN
inherit A; B
creation make
feature
  make is do end
  f (x: INTEGER): INTEGER is do Result := x end
end
