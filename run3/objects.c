/* Object operations of the language: copy, equality, conformance, assignment attempt,
   multi-branch selection and the expansion of a reference into an expanded copy. */

#include <string.h>
#include <stdio.h>
#include "runtime.h"

/* Works on objects through the descriptor ECDP gives: f1 decides whether classes match, f3 how
   many bytes are copied or compared, and f20 with f21 drive the attribute-by-attribute walks.
   Equality goes attribute by attribute only when a class has expanded parts, and otherwise
   compares bytes. Assignment and assignment attempt check the source against a target descriptor,
   then pass expanded values to RTC11_expand, which recurses through expand_parts until no part is
   shared with the source. */
static INTEGER class_of (OBJREF a) { return ECDP (a)->f1; }

/* Neither object may be void, and the source must be at least as large as the target, whose
   descriptor alone gives the size. */
void RTC11_standard_copy (OBJREF target, OBJREF source) {
    memcpy (target, source, (size_t) ECDP (target)->f3);
}

/* References inside the objects are compared as bytes, so two equal but distinct sub-objects make
   the result false. */
BOOLEAN RTC11_standard_equal (OBJREF a, OBJREF b) {
    if (a == b) return true;
    if (a == VOIDREF || b == VOIDREF || class_of (a) != class_of (b)) return false;
    return memcmp (a, b, (size_t) ECDP (a)->f3) == 0;
}

/* The lowest bit of the type is ignored: 6 and 7 both shift to 3 and match. Neither argument may
   be void. */
BOOLEAN RTC11_same_type (OBJREF a, OBJREF b) { return (ECTYPE (a) >> 1) == (ECTYPE (b) >> 1); }

OBJREF RTC11_new_like (OBJREF a) { return a == VOIDREF ? VOIDREF : RTMM_create (ECDP (a)); }

/* The first letter of f20 is a flag and not an attribute; the walks therefore start at f20 + 1,
   where letter k has its offset in f21[k]. */
BOOLEAN RTC11_has_expanded (OBJREF a) {
    return a != VOIDREF && ECDP (a)->f20 != NULL && ECDP (a)->f20[0] == 'e';
}

/* Bytes of a basic attribute (not a reference) of the type letter; 0 for any other letter. */
static size_t attribute_size (char letter) {
    switch (letter) {
        case 'b':
        case 'c': return 1;
        case 'i': return sizeof (INTEGER);
        case 'p': return sizeof (POINTER);
        case 'r': return sizeof (REAL);
    }
    return 0;
}

static int is_expanded_object (OBJREF a) { return a != VOIDREF && ECDP (a)->f6; }

/* The callback decides equality of expanded parts; other references must be identical. Void equals
   only void, and a class without a signature in f20 compares equal. */
BOOLEAN RTC11_field_equal (OBJREF a, OBJREF b, POINTER callback) {
    BOOLEAN (*is_equal) (RTF *, OBJREF, OBJREF) = (BOOLEAN (*) (RTF *, OBJREF, OBJREF)) callback;
    ECDESC     *d;
    const char *sig;
    char       *x, *y;
    OBJREF      u, v;
    REAL        r, s;
    RTF         frame;
    int         k;

    if (a == VOIDREF || b == VOIDREF) return a == b;
    if (class_of (a) != class_of (b)) return false;
    d = ECDP (a);
    if (d->f20 == NULL) return true;
    memset (&frame, 0, sizeof frame);
    for (sig = d->f20 + 1, k = 0; *sig != '\0'; sig++, k++) {
        x = a + d->f21[k];
        y = b + d->f21[k];
        switch (*sig) {
            case 'r':
                memcpy (&r, x, sizeof r);
                memcpy (&s, y, sizeof s);
                /* Compared as numbers, not bytes, so 0.0 equals -0.0 although their bits differ. */
                if (r < s || r > s) return false;
                break;
            case 'o':
                memcpy (&u, x, sizeof u);
                memcpy (&v, y, sizeof v);
                if (u == VOIDREF || v == VOIDREF) {
                    if (u != v) return false;
                } else if (is_expanded_object (u)) {
                    if (!is_equal (&frame, u, v)) return false;
                } else if (u != v) {
                    return false;
                }
                break;
            default:
                /* An unknown letter has size 0, so memcmp finds no difference and the attribute is
                   passed over. */
                if (memcmp (x, y, attribute_size (*sig)) != 0) return false;
        }
    }
    return true;
}

/* Does nothing when either object is void or the classes differ. Expanded parts go through the
   callback; other references are shared with the source. */
void RTC11_field_copy (OBJREF target, OBJREF source, POINTER callback) {
    OBJREF (*clone) (RTF *, OBJREF, OBJREF) = (OBJREF (*) (RTF *, OBJREF, OBJREF)) callback;
    ECDESC     *d;
    const char *sig;
    char       *x, *y;
    OBJREF      u, v;
    RTF         frame;
    int         k;

    if (target == VOIDREF || source == VOIDREF || class_of (target) != class_of (source)) return;
    d = ECDP (target);
    if (d->f20 == NULL) return;
    memset (&frame, 0, sizeof frame);
    for (sig = d->f20 + 1, k = 0; *sig != '\0'; sig++, k++) {
        x = target + d->f21[k];
        y = source + d->f21[k];
        if (*sig == 'o') {
            memcpy (&u, x, sizeof u);
            memcpy (&v, y, sizeof v);
            /* Without the clone, both objects would hold the same expanded part and a change to
               one would show in the other. */
            if (u != VOIDREF && v != VOIDREF && is_expanded_object (u))
                v = clone (&frame, target, v);
            memcpy (x, &v, sizeof v);
        } else {
            memcpy (x, y, attribute_size (*sig));
        }
    }
}

/* The attributes of class `bit_n`: count, special. */
typedef struct {
    INTEGER count;
    OBJREF  special;
} bit_object;

/* What bit_n.copy does: the target gets bits of its own. */
static void bit_copy (OBJREF target, OBJREF source) {
    bit_object *t = (bit_object *) target, *s = (bit_object *) source;

    if (t->special == VOIDREF) t->special = RTMM_create (RTMM_descriptors[RTMM_zor_character * 2]);
    RT_area_copy (t->special, s->special);
    t->count = s->count;
}

/* The expanded parts of a copy made byte by byte become copies of their own, so that two
   expanded values never share a part. */
static void expand_parts (OBJREF e) {
    ECDESC     *d = ECDP (e);
    const char *sig;
    OBJREF      u;
    int         k;

    /* f20 is not tested here, so the caller must first have checked RTC11_has_expanded. */
    for (sig = d->f20 + 1, k = 0; *sig != '\0'; sig++, k++) {
        if (*sig != 'o') continue;
        memcpy (&u, e + d->f21[k], sizeof u);
        if (!is_expanded_object (u)) continue;
        /* Until this call the part is still the source's own, because the byte copy duplicated
           only the reference. */
        u = RTC11_expand (u);
        memcpy (e + d->f21[k], &u, sizeof u);
    }
}

OBJREF RTC11_expand (OBJREF a) {
    ECDESC *twin;
    OBJREF  e;

    if (a == VOIDREF) return VOIDREF;
    /* A counter rather than a flag, since expanding parts re-enters this function: the inner
       decrement must leave the outer call's count standing. */
    RTMM_stop++;
    twin = ECDP (a)->f9;
    e = RTMM_create (twin);
    /* A byte copy would leave both objects with the same special, hence the separate path. */
    if (strcmp (twin->f12, "bit_n") == 0) {
        bit_copy (e, a);
    } else {
        RTC11_standard_copy (e, a);
        if (RTC11_has_expanded (e)) expand_parts (e);
    }
    RTMM_stop--;
    return e;
}

BOOLEAN RTC11_conforms (ECDESC *d, ECDESC *target) {
    ECDESC **p;

    if (d->f1 == target->f1) return true;
    /* Cuts the search short: an ancestor must have a larger f2 than its heirs, so a target with an
       equal or smaller one cannot be found above d. */
    if (target->f2 <= d->f2 || d->f8 == NULL) return false;
    for (p = d->f8; *p != NULL; p++)
        if (RTC11_conforms (*p, target)) return true;
    return false;
}

/* The two checks of a source for an expanded target. */
static OBJREF expanded_value (ECDESC *t, OBJREF s) {
    if (s == VOIDREF)
        RTC4_raise ((const CHARACTER *) "Runtime", (const CHARACTER *) "", 10032, VOIDREF);
    /* Relies on the raise above not returning, as class_of reads the descriptor of s. An heir of
       the target's class is refused too. */
    if (class_of (s) != t->f1)
        RTC4_raise ((const CHARACTER *) "Runtime", (const CHARACTER *) "", 10033, VOIDREF);
    return RTC11_expand (s);
}

/* A failed attempt yields void for a reference target, but raises an exception for an expanded
   one. */
OBJREF RTC11_reverse_assign (ECDESC *t, OBJREF s) {
    if (t->f6) return expanded_value (t, s);
    if (s == VOIDREF || !RTC11_conforms (ECDP (s), t)) return VOIDREF;
    return is_expanded_object (s) ? RTC11_expand (s) : s;
}

/* An expanded target must get a value of its own class; a reference target that receives an
   expanded value gets a copy of it. */
OBJREF RTC11_assign (ECDESC *t, OBJREF s) {
    /* Unlike RTC11_reverse_assign, this does not ask whether s is expanded: any non-void s is
       copied. */
    return t->f6 ? expanded_value (t, s) : RTC11_expand (s);
}

/* Field-wise when the class has expanded attributes, comparing those by this same rule. */
static BOOLEAN is_equal_callback (RTF *frame, OBJREF a, OBJREF b) {
    (void) frame;
    return RTC11_is_equal (a, b);
}

BOOLEAN RTC11_is_equal (OBJREF a, OBJREF b) {
    if (a == VOIDREF || b == VOIDREF) return a == b;
    if (RTC11_has_expanded (a)) return RTC11_field_equal (a, b, (POINTER) is_equal_callback);
    return RTC11_standard_equal (a, b);
}

/* A void argument passes; otherwise the exception's tag names the position, such as "argument 2". */
void RTC11_typecheck (ECDESC *d, OBJREF argument, const char *routine, INTEGER position) {
    CHARACTER tag[32];

    if (argument == VOIDREF || RTC11_conforms (ECDP (argument), d)) return;
    snprintf ((char *) tag, sizeof tag, "argument %d", (int) position);
    RTC4_raise ((const CHARACTER *) routine, tag, 10044, argument);
}

/* Rows must ascend without overlapping, because the scan stops at the first lower bound above the
   value. With rows 1..3 and 7..9, value 5 passes the first, stops at the second and gives 0, the
   result for no match. */
INTEGER RTC11_inspect (ETABLE *table, INTEGER rows, INTEGER value) {
    INTEGER k;

    for (k = 0; k < rows; k++) {
        if (table[k].lower > value) return 0;
        if (table[k].upper >= value) return table[k].code;
    }
    return 0;
}
