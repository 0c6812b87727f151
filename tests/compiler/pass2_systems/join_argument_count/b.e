deferred class B
feature
  f: INTEGER is deferred end
end
