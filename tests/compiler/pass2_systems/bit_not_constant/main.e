class MAIN
creation make
feature
  make is do end
  n: INTEGER
  b: BIT n
end
