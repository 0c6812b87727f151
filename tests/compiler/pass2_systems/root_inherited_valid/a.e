class A
feature
  make is do end
end
