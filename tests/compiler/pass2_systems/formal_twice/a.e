class A [G, G]
feature
  item: G
end
