/* Takes no input and returns the constant 1, which main prints first. */
int one (void) { return 1; }
