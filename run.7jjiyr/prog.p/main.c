/*
 * Prints the results of one and two, then TEXT, which a build definition can replace.
 */
#include <stdio.h>
int one (void); int two (void);
#ifndef TEXT
#define TEXT ""
#endif
int main (void) { printf ("%d %d %s\n", one (), two (), TEXT); return 0; }
