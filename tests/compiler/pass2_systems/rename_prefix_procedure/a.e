class A
feature
  reset is do end
end
