class A [G]
feature
  item: G
end
