class MAIN
inherit A
creation make
feature
  make is do end
end
