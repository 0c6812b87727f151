class MAIN
inherit
  B select f end
  C select f end
creation make
feature
  make is do end
end
