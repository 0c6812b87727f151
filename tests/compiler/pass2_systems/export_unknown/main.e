class MAIN
inherit A export {NONE} g end
creation make
feature
  make is do end
end
