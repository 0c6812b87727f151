class MAIN
creation make
feature
  make is do end
  x: X
end
