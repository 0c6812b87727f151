class MAIN
inherit A [BOOLEAN]
creation make
feature
  make is do end
end
