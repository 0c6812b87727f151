class B [G]
inherit A [G]
feature
end
