prog.p/C1.o.tmp: prog.p/C1.c
