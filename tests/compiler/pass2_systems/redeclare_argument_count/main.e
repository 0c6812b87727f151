class MAIN
inherit A redefine f end
creation make
feature
  make is do end
  f (a, b: INTEGER): INTEGER is do end
end
