class MAIN
inherit A rename g as h end
creation make
feature
  make is do end
end
