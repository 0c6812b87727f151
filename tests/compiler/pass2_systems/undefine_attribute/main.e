class MAIN
inherit A undefine f end
creation make
feature
  make is do end
end
