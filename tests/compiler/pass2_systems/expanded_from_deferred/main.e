class MAIN
creation make
feature
  make is do end
  e: E
end
