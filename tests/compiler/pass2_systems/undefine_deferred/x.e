deferred class X
inherit A undefine f end
feature

end
