/* The monitoring hooks of generated code: the system-validity switch, the trace of routine
   entry and exit, and the profiling hook. Nothing switches them on: the code that calls them
   stays dormant. */

#include <stdarg.h>
#include <stdio.h>
#include "runtime.h"

BOOLEAN EFsysval = false;

/* One traced value, read by its type letter; CHARACTER and BOOLEAN arrive promoted to int. */
static void put_value (char letter, va_list *ap) {
    switch (letter) {
        case 'i': fprintf (stderr, "%d", (int) va_arg (*ap, int)); break;
        case 'c': fprintf (stderr, "'%c'", (int) (CHARACTER) va_arg (*ap, int)); break;
        case 'b': fprintf (stderr, "%s", va_arg (*ap, int) ? "true" : "false"); break;
        case 'r': fprintf (stderr, "%f", va_arg (*ap, double)); break;
        default: fprintf (stderr, "%p", va_arg (*ap, void *)); break;
    }
}

/* Entry: the routine's name, one type letter per argument, the arguments. */
void RTTR1 (const char *routine, const char *letters, ...) {
    va_list ap;

    va_start (ap, letters);
    fprintf (stderr, "-> %s (", routine);
    for (const char *l = letters; *l != '\0'; l++) {
        if (l != letters) fputs (", ", stderr);
        put_value (*l, &ap);
    }
    fputs (")\n", stderr);
    va_end (ap);
}

/* Exit: the routine's name, the type letter of its result ("" for a procedure), the result. */
void RTTR2 (const char *routine, const char *letter, ...) {
    va_list ap;

    va_start (ap, letter);
    fprintf (stderr, "<- %s", routine);
    if (*letter != '\0') {
        fputs (" = ", stderr);
        put_value (*letter, &ap);
    }
    fputs ("\n", stderr);
    va_end (ap);
}

/* A program built with EPROFILE calls this at its end; no profile is kept. */
void _eprof_end (void) {}
