class MAIN
inherit A select g end
creation make
feature
  make is do end
end
