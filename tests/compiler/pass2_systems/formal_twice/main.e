class MAIN
creation make
feature
  make is do end
  x: A [STRING, STRING]
end
