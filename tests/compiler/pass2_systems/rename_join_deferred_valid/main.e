class MAIN
inherit A rename f as h, g as h end
creation make
feature
  make is do end
  h (x: INTEGER): INTEGER is do Result := x end
end
