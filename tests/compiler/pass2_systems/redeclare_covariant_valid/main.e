class MAIN
inherit A redefine f, set end
creation make
feature
  make is do end
  f: STRING
  set (s: STRING) is do f := s end
end
