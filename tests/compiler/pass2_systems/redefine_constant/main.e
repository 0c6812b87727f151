class MAIN
inherit A redefine c end
creation make
feature
  make is do end
  c: INTEGER is 2
end
