class MAIN
inherit A rename f as g, infix "+" as plus end
creation make
feature
  make is do g := plus (2) end
end
