class A
feature
  f: INTEGER
end
