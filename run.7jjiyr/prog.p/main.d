prog.p/main.o.tmp: prog.p/main.c
