class C
inherit B
feature
end
