class MAIN
inherit B; C
creation make
feature
  make is do end
end
