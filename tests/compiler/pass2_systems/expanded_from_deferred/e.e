expanded class E
inherit D
feature
end
