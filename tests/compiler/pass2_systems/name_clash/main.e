class MAIN
inherit A; B
creation make
feature
  make is do end
end
