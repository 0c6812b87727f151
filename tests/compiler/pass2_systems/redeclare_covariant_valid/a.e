class A
feature
  f: ANY
  set (s: ANY) is do end
end
