class A
feature
  n: INTEGER is 8
  b: BIT n
end
