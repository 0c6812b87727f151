class MAIN
inherit A [MAIN]
creation make
feature
  make is do end
end
