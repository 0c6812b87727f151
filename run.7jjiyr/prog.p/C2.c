/*
 * Stores an eight-byte block in a global; two returns 2 unless that pointer is null.
 */
#include "eiffel.h"
char *kept;
int two (void) { kept = (char *) OS_alloc (8); return kept != 0 ? 2 : 0; }
