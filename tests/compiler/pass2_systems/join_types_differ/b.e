deferred class B
feature
  f (y: BOOLEAN): INTEGER is deferred end
end
