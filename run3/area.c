/* Storage areas: the element blocks under strings, arrays, bit strings and files, owned by
   their area or borrowed from a string literal until the first change. */

#include <string.h>
#include "runtime.h"

static INTEGER offset_of (ECDESC *d, const char *name)
{
    for (INTEGER i = 0; d->f22 != NULL && d->f20 [i + 1] != '\0'; i++)
        if (strcmp (d->f22 [i], name) == 0)
            return d->f21 [i];
    return -1;
}

static size_t element_size (OBJREF a)
{
    INTEGER n = ECNR (a);
    if (n == RTMM_zor_reference)
        return sizeof (OBJREF);
    if (n == RTMM_zor_integer)
        return sizeof (INTEGER);
    if (n == RTMM_zor_real)
        return sizeof (REAL);
    return 1;
}

/* Releases owned storage; borrowed storage is left alone. */
void zor_dispose (OBJREF a)
{
    ECDESC *d = ECDP (a);
    INTEGER *count = (INTEGER *) ((char *) a + offset_of (d, "count"));
    BOOLEAN *lit = (BOOLEAN *) ((char *) a + offset_of (d, "lit"));
    POINTER *store = (POINTER *) ((char *) a + offset_of (d, "store"));
    if (*store != NULL && !*lit) {
        RT_area_bytes -= (size_t) *count * element_size (a);
        OS_free (*store);
    }
    *store = NULL;
    *count = 0;
}
