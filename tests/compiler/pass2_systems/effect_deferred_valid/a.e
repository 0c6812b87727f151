deferred class A
feature
  f: INTEGER is deferred end
end
