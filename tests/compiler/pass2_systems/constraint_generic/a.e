class A [G -> COMPARABLE]
feature
  item: G
end
