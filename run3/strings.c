/* Strings: conversion between string objects and C texts. */

#include <string.h>
#include "runtime.h"

/* Offset of the attribute called name, from the descriptor's attribute tables; -1 if none. */
static INTEGER offset_of (ECDESC *d, const char *name)
{
    for (INTEGER i = 0; d->f22 != NULL && d->f20 [i + 1] != '\0'; i++)
        if (strcmp (d->f22 [i], name) == 0)
            return d->f21 [i];
    return -1;
}

CHARACTER *RTC2_c_text (OBJREF s)
{
    ECDESC *d = RTMM_class_by_name ("string", 0);
    if (s == VOIDREF || d == NULL || ECTYPE (s) != d->f1 * 2)
        return NULL;
    OBJREF area = *(OBJREF *) ((char *) s + offset_of (d, "special"));
    if (area == VOIDREF)
        return NULL;
    return *(CHARACTER **) ((char *) area + offset_of (ECDP (area), "store"));
}
