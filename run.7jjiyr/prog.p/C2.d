prog.p/C2.o.tmp: prog.p/C2.c prog.p/eiffel.h
