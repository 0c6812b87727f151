class A [G]
inherit B [A [G]]
feature
end
