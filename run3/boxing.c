/* Boxing of basic values into reference objects of their classes (INTEGER 1, CHARACTER 2,
   BOOLEAN 3, REAL 4, each holding its `item` as its only attribute) and unboxing back. */

#include <string.h>
#include "runtime.h"

static OBJREF box (INTEGER class_number, const void *item, size_t size) {
    OBJREF o = RTMM_create (RTMM_descriptors[class_number * 2]);

    memcpy (o, item, size);
    return o;
}

OBJREF RTC6_create (INTEGER v) { return box (1, &v, sizeof v); }
OBJREF RTC7_create (CHARACTER v) { return box (2, &v, sizeof v); }
OBJREF RTC8_create (BOOLEAN v) { return box (3, &v, sizeof v); }
OBJREF RTC9_create (REAL v) { return box (4, &v, sizeof v); }

/* Void unboxes to the default value. */
INTEGER RTTC_O2I (OBJREF o) { return o == VOIDREF ? 0 : *(INTEGER *) o; }

CHARACTER RTTC_O2C (OBJREF o) { return o == VOIDREF ? '\0' : *(CHARACTER *) o; }

BOOLEAN RTTC_O2B (OBJREF o) { return o == VOIDREF ? false : *(BOOLEAN *) o; }

REAL RTTC_O2R (OBJREF o) { return o == VOIDREF ? 0.0 : *(REAL *) o; }
