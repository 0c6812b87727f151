/* Bit values: the objects of class `bit_n` that generated code makes, fills from a constant
   and clears. A value of n bits holds them in a character area of (n + 7) / 8 bytes, bit 1
   (the leftmost of a constant) in the highest bit of byte 0; unused low bits stay 0. */

#include <string.h>
#include "runtime.h"

/* The attributes of class `bit_n` in name order: count, special. */
typedef struct {
    INTEGER count;
    OBJREF  special;
} bit_object;

static ECDESC *bit_class = NULL;

/* Bit values are expanded: each is made from the expanded twin. */
static ECDESC *bit_descriptor (void) {
    if (bit_class == NULL) bit_class = RTMM_class_by_name ("bit_n", 1)->f9;
    return bit_class;
}

static INTEGER bytes_for (INTEGER n) { return n > 0 ? (INTEGER) (((int64_t) n + 7) / 8) : 0; }

/* A new value of n bits, all 0; the value and its area are made with the collector held off,
   so that neither is collected while only this function holds them. */
static OBJREF new_bits (INTEGER n) {
    bit_object *b;
    OBJREF      x, area;

    RTMM_stop++;
    x = RTMM_create (bit_descriptor ());
    area = RTMM_create (RTMM_descriptors[RTMM_zor_character * 2]);
    RT_area_make (area, bytes_for (n));
    b = (bit_object *) x;
    b->count = n > 0 ? n : 0;
    b->special = area;
    RTMM_stop--;
    return x;
}

OBJREF RTC3_make (INTEGER n) { return new_bits (n); }

/* The text is the constant's digits, each '0' or '1'. */
OBJREF RTC3_l_make (CHARACTER *text) {
    size_t     n = text == NULL ? 0 : strlen ((const char *) text);
    OBJREF     x;
    CHARACTER *store, kind;
    INTEGER    size;

    if (n > INT32_MAX) RT_raise_c ("RTC3_l_make", "bit_count", 10001, VOIDREF);
    x = new_bits ((INTEGER) n);
    zor_info (((bit_object *) x)->special, &kind, &size, (POINTER *) &store);
    for (size_t i = 0; i < n; i++)
        if (text[i] == '1') store[i / 8] |= (CHARACTER) (0x80u >> (i % 8));
    return x;
}

void RTC3_reset (OBJREF x) {
    bit_object *b = (bit_object *) x;

    if (x == VOIDREF || b->special == VOIDREF) return;
    RT_area_unshare_clear (b->special, 0, zor_count (b->special) - 1);
}
