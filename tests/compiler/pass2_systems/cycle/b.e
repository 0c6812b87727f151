class B
inherit C
feature
end
