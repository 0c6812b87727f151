class MAIN
inherit A [ANY]
creation make
feature
  make is do end
end
