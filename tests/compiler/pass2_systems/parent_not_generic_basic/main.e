class MAIN
inherit A [INTEGER]
creation make
feature
  make is do end
end
