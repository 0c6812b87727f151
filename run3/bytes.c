/* Byte and C-text primitives of the run-time library; comparisons treat bytes as unsigned. */

#include <string.h>
#include "runtime.h"

/* The C library fixes only the sign of a comparison result, so -37 becomes -1 and 12 becomes 1. */
static INTEGER sign (int d) { return d < 0 ? -1 : d > 0; }

void OS_memset (void *block, CHARACTER byte, INTEGER n) {
    /* A negative n cast to size_t would become a huge length, so it writes nothing. */
    if (n > 0) memset (block, byte, (size_t) n);
}

void OS_memcpy (void *target, const void *source, INTEGER n) {
    if (n > 0) memcpy (target, source, (size_t) n);
}

/* An n of zero or less compares as equal without reading either block. */
INTEGER OS_memcmp (const void *a, const void *b, INTEGER n) {
    return n > 0 ? sign (memcmp (a, b, (size_t) n)) : 0;
}

/* The result counts the NUL: "abc" copies and returns 4. The target needs that room and must not
   overlap the source. */
INTEGER OS_strcpy (CHARACTER *target, const CHARACTER *source) {
    size_t n = strlen ((const char *) source) + 1;

    memcpy (target, source, n);
    return (INTEGER) n;
}

/* The target must already end in a NUL and have room for both texts. */
void OS_strcat (CHARACTER *target, const CHARACTER *source) {
    strcat ((char *) target, (const char *) source);
}

INTEGER OS_strlen (const CHARACTER *text) { return (INTEGER) strlen ((const char *) text); }

INTEGER OS_strcmp (const CHARACTER *a, const CHARACTER *b) {
    return sign (strcmp ((const char *) a, (const char *) b));
}

void OS_to_upper (CHARACTER *text) {
    for (; *text != '\0'; text++)
        if (*text >= 'a' && *text <= 'z') *text = (CHARACTER) (*text - 'a' + 'A');
}

void OS_to_lower (CHARACTER *text) {
    for (; *text != '\0'; text++)
        if (*text >= 'A' && *text <= 'Z') *text = (CHARACTER) (*text - 'A' + 'a');
}

INTEGER RT_char_code (CHARACTER c) { return c; }
