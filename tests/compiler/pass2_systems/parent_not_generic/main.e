class MAIN
inherit A [STRING]
creation make
feature
  make is do end
end
