class MAIN
inherit A redefine g end
creation make
feature
  make is do end
end
