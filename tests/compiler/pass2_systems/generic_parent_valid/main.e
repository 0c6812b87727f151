class MAIN
inherit A [STRING] redefine item end
creation make
feature
  make is do end
  item: STRING
end
