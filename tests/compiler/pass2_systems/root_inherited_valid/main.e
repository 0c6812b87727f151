class MAIN
inherit A
creation make
end
