class MAIN
inherit NOWHERE
creation make
feature
  make is do end
end
