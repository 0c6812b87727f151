C: ./countcc -std=gnu17
L: cc -o prog prog.p/C1.o prog.p/C2.o prog.p/main.o /work/i42/build/release/kestavin/run3/run3dbg.a -lm
