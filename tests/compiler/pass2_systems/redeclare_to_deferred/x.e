deferred class X
inherit A redefine f end
feature

  f: INTEGER is deferred end
end
