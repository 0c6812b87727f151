class MAIN
inherit A rename reset as prefix "-" end
creation make
feature
  make is do end
end
