deferred class X
inherit A; B
feature

end
