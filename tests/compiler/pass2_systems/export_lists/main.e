class MAIN
inherit
  A export {STRING} all; {NONE} f; {} g end
creation make
feature
  make is do end
end
