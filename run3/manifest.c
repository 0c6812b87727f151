/* Manifest arrays: generated code raises RTMM_stop, evaluates the elements and calls one of
   these with the count, the array class's descriptor and the values; the array is built with
   indices from 1 and RTMM_stop is lowered once it stands. */

#include <stdarg.h>
#include <string.h>
#include "runtime.h"

/* The attributes of the array classes in name order: lower, special, store. */
typedef struct {
    INTEGER lower;
    OBJREF  special;
    POINTER store;
} array_object;

/* A new array of count elements, all 0 or Void, over an area of the storage class number. */
static OBJREF new_array (INTEGER count, ECDESC *d, INTEGER area_class, POINTER *store) {
    OBJREF        x = RTMM_create (d);
    array_object *a = (array_object *) x;
    CHARACTER     kind;
    INTEGER       size;

    a->special = RTMM_create (RTMM_descriptors[area_class * 2]);
    RT_area_make (a->special, count);
    a->lower = 1;
    a->store = RT_area_base_address (a->special, 1);
    zor_info (a->special, &kind, &size, store);
    return x;
}

/* Variadic CHARACTER and BOOLEAN arguments arrive promoted to int. */
#define MANIFEST(name, type, area_class, arg_type)                                                 \
    OBJREF name (INTEGER count, ECDESC *d, ...) {                                                  \
        va_list ap;                                                                                \
        POINTER store;                                                                             \
        OBJREF  x = new_array (count, d, area_class, &store);                                      \
        va_start (ap, d);                                                                          \
        for (INTEGER i = 0; i < count; i++) ((type *) store)[i] = (type) va_arg (ap, arg_type);    \
        va_end (ap);                                                                               \
        RTMM_stop--;                                                                               \
        return x;                                                                                  \
    }

MANIFEST (RTCA_mi, INTEGER, RTMM_zor_integer, int)
MANIFEST (RTCA_mc, CHARACTER, RTMM_zor_character, int)
MANIFEST (RTCA_mr, REAL, RTMM_zor_real, double)
MANIFEST (RTCA_mb, BOOLEAN, RTMM_zor_boolean, int)
MANIFEST (RTCA_ma, OBJREF, RTMM_zor_reference, OBJREF)
