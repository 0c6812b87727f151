class A
feature
  make (n: INTEGER) is do end
end
