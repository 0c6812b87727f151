deferred class B
feature
  f (y: INTEGER): INTEGER is deferred end
end
