class MAIN
creation start
feature
  start is do end
  make is do end
end
