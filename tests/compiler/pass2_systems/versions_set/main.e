class MAIN
creation make
feature
  make is local a: A; b: B; c: C do !!a; !!b; !!c end
end
