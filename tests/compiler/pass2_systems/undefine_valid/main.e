class MAIN
inherit
  A undefine f end
  B
creation make
feature
  make is do end
end
