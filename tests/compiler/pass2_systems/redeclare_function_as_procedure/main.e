class MAIN
inherit A redefine f end
creation make
feature
  make is do end
  f is do end
end
