/* Boxing of basic values into reference objects of their classes (INTEGER 1, CHARACTER 2,
   BOOLEAN 3, REAL 4, each holding its `item` as its only attribute) and unboxing back. */

#include "runtime.h"

static OBJREF box (INTEGER class_number)
{
    return RTMM_create (RTMM_descriptors [class_number * 2]);
}

OBJREF RTC6_create (INTEGER v)
{
    OBJREF o = box (1);

    *(INTEGER *) o = v;
    return o;
}

OBJREF RTC7_create (CHARACTER v)
{
    OBJREF o = box (2);

    *(CHARACTER *) o = v;
    return o;
}

OBJREF RTC8_create (BOOLEAN v)
{
    OBJREF o = box (3);

    *(BOOLEAN *) o = v;
    return o;
}

OBJREF RTC9_create (REAL v)
{
    OBJREF o = box (4);

    *(REAL *) o = v;
    return o;
}

/* Void unboxes to the default value. */
INTEGER RTTC_O2I (OBJREF o)
{
    return o == VOIDREF ? 0 : *(INTEGER *) o;
}

CHARACTER RTTC_O2C (OBJREF o)
{
    return o == VOIDREF ? '\0' : *(CHARACTER *) o;
}

BOOLEAN RTTC_O2B (OBJREF o)
{
    return o == VOIDREF ? false : *(BOOLEAN *) o;
}

REAL RTTC_O2R (OBJREF o)
{
    return o == VOIDREF ? 0.0 : *(REAL *) o;
}
