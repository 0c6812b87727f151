class A
feature
  c: INTEGER is 1
end
