/* Byte and C-text primitives of the run-time library. */

#include <string.h>
#include "runtime.h"

void OS_memcpy (void *target, const void *source, INTEGER n)
{
    if (n > 0)
        memcpy (target, source, (size_t) n);
}
