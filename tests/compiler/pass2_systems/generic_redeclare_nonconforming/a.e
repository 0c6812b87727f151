class A [G -> STRING]
feature
  item: G
end
