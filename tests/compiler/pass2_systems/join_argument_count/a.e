deferred class A
feature
  f (x: INTEGER): INTEGER is deferred end
end
