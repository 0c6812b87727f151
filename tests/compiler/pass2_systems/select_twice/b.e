class B
inherit A
feature
end
