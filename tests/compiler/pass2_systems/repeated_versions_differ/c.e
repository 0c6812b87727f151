class C
inherit A
feature
end
