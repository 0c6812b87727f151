class MAIN
creation make
feature
  start is do end
end
