deferred class A
feature
  f (x: INTEGER): INTEGER is deferred end
  g (y: INTEGER): INTEGER is deferred end
end
