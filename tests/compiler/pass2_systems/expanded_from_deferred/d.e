deferred class D
feature
  f: INTEGER is deferred end
end
