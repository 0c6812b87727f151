class A
feature
  f, g, h: INTEGER
  k: INTEGER
end
