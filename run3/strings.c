/* Strings and C texts: strings made from literals share the literal's bytes until their first
   change; strings made from other texts own a copy. */

#include <string.h>
#include "runtime.h"

/* The attributes of class `string` in name order: count, h_code, special. */
typedef struct {
    INTEGER count;
    INTEGER h_code;
    OBJREF  special;
} string_object;

static ECDESC *string_class = NULL;

static ECDESC *string_descriptor (void) {
    if (string_class == NULL) string_class = RTMM_class_by_name ("string", 1);
    return string_class;
}

/* What string.set_special does: the string adopts the area; its text is the area less the NUL. */
static void set_special (OBJREF s, OBJREF area) {
    string_object *so = (string_object *) s;

    so->special = area;
    so->count = zor_count (area) - 1;
    so->h_code = -1;
}

/* Bytes of a text with its NUL; a text too long for an area is refused as OS_alloc refuses
   any block beyond its limit. */
static INTEGER text_size (const CHARACTER *text) {
    size_t n = strlen ((const char *) text) + 1;

    if (n > INT32_MAX) OS_free (OS_malloc (n));
    return (INTEGER) n;
}

/* The string and its area are made with the collector held off, so that neither is collected
   while only this function holds them. */
static OBJREF new_string (CHARACTER *text, INTEGER n, int borrow) {
    OBJREF s, area;

    RTMM_stop++;
    s = RTMM_create (string_descriptor ());
    area = RTMM_create (RTMM_descriptors[RTMM_zor_character * 2]);
    if (borrow) {
        zor_attach_literal (area, text, n);
    } else {
        RT_area_make (area, n);
        RT_area_from_c (area, text, 0);
    }
    set_special (s, area);
    RTMM_stop--;
    return s;
}

OBJREF RTC2_create (CHARACTER *text) {
    return text == NULL ? VOIDREF : new_string (text, text_size (text), 1);
}

/* A literal of count characters, NULs inside it included; its C text ends in one more NUL. */
OBJREF RTC2_literal (CHARACTER *text, INTEGER count) {
    return text == NULL ? VOIDREF : new_string (text, count + 1, 1);
}

OBJREF RTC2_from_c (CHARACTER *text) {
    return text == NULL ? VOIDREF : new_string (text, text_size (text), 0);
}

CHARACTER *RTC2_c_text (OBJREF s) {
    string_object *so;
    CHARACTER      kind;
    INTEGER        size;
    POINTER        store;

    if (s == VOIDREF || ECTYPE (s) != string_descriptor ()->f1 * 2) return NULL;
    so = (string_object *) s;
    if (so->special == VOIDREF) return NULL;
    zor_info (so->special, &kind, &size, &store);
    return store;
}

void RTC2_to_upper (CHARACTER *text) {
    if (text != NULL) OS_to_upper (text);
}

void RTC2_to_lower (CHARACTER *text) {
    if (text != NULL) OS_to_lower (text);
}

/* h = (5 h + 3 b) mod 199151 for each byte b. The remainder of a sum is that of the sum of
   remainders, so it is taken every 16 bytes only (5^16 times anything below 2^19 stays below
   2^63): the same value, without a division in the chain of every byte. */
INTEGER RTC2_hash_code (CHARACTER *text) {
    uint64_t h = 0;
    int      k;

    if (text == NULL) return 0;
    for (;;) {
        for (k = 0; k < 16; k++, text++) {
            if (*text == '\0') return (INTEGER) (h % 199151);
            h = 5 * h + 3 * (uint64_t) *text;
        }
        h %= 199151;
    }
}

BOOLEAN RTC2_less (CHARACTER *a, CHARACTER *b) {
    if (a == NULL || b == NULL) return a == NULL && b != NULL;
    return OS_strcmp (a, b) < 0;
}

INTEGER RTC2_compare (CHARACTER *a, CHARACTER *b) {
    if (a == NULL || b == NULL) return (a != NULL) - (b != NULL);
    return OS_strcmp (a, b);
}
