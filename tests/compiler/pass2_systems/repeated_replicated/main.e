class MAIN
inherit
  B rename f as bf select bf end
  C
creation make
feature
  make is do end
end
