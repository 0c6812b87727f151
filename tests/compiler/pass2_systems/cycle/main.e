class MAIN
inherit B
creation make
feature
  make is do end
end
