class MAIN
inherit A [INTEGER, STRING]
creation make
feature
  make is do end
end
