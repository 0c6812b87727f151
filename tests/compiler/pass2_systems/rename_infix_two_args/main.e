class MAIN
inherit A rename sum as infix "+" end
creation make
feature
  make is do end
end
