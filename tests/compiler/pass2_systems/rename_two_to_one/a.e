class A
feature
  f: INTEGER
  g: BOOLEAN
end
