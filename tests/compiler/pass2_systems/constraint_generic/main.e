class MAIN
creation make
feature
  make is do end
  x: A [ANY]
end
