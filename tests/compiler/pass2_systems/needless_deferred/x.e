deferred class X
feature

end
