/* The library classes that the run-time library works on, set up as the compiler sets them up
   (attribute structs in name order, reference initialisers, descriptors), the collections
   that the tests of strings, object operations, storage areas, files and services share, and
   the start of those test programs. */
#ifndef LIBRARY_CLASSES_H
#define LIBRARY_CLASSES_H

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "runtime.h"
#include "check.h"

/* ====== Attribute structs ====== */

typedef struct {
    INTEGER Eitem;
} ECA_integer;
typedef struct {
    CHARACTER Eitem;
} ECA_character;
typedef struct {
    BOOLEAN Eitem;
} ECA_boolean;
typedef struct {
    REAL Eitem;
} ECA_real;
typedef struct {
    INTEGER Elower;
    OBJREF  Especial;
    POINTER Estore;
} ECA_array;
typedef struct {
    INTEGER Ecount;
    INTEGER Eh_code;
    OBJREF  Especial;
} ECA_string;
typedef struct {
    INTEGER Ecount;
    OBJREF  Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
} ECA_zor_spec;
typedef struct {
    INTEGER Ecount;
    INTEGER Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
} ECA__i_zor_spec;
typedef struct {
    INTEGER   Ecount;
    CHARACTER Eexchg;
    BOOLEAN   Elit;
    POINTER   Estore;
} ECA__c_zor_spec;
typedef struct {
    INTEGER Ecount;
    BOOLEAN Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
} ECA__b_zor_spec;
typedef struct {
    INTEGER Ecount;
    REAL    Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
} ECA__r_zor_spec;

ECDESC ECD_integer, EECD_integer, ECD_character, EECD_character, ECD_boolean, EECD_boolean,
        ECD_real, EECD_real, ECD_array, EECD_array, ECD__c_array, EECD__c_array, ECD_string,
        EECD_string, ECD_zor_spec, EECD_zor_spec, ECD__i_zor_spec, EECD__i_zor_spec,
        ECD__c_zor_spec, EECD__c_zor_spec, ECD__b_zor_spec, EECD__b_zor_spec, ECD__r_zor_spec,
        EECD__r_zor_spec;

void ECR_ref_first (OBJREF obj) { *(OBJREF *) obj = VOIDREF; }
void ECR_array (ECA_array *obj) { obj->Especial = VOIDREF; }
void ECR_string (ECA_string *obj) { obj->Especial = VOIDREF; }
void ECR_zor_spec (ECA_zor_spec *obj) { obj->Eexchg = VOIDREF; }

/* What a set-up routine ST<n> does, for a class with n attributes named in `names` at
   `offsets`, of the type letters `sig` (without the leading ' ' or 'e'). */
static void set_up (ECDESC *cd, ECDESC *ecd, INTEGER number, INTEGER height, INTEGER size,
                    const char *name, const char *sig, const INTEGER *offsets, const char **names,
                    void (*init) (), ECDESC **parents, int has_expanded) {
    int n = (int) strlen (sig), refs = 0, k;

    memset (cd, 0, sizeof *cd);
    cd->f1 = number;
    cd->f2 = height;
    cd->f3 = size;
    cd->f12 = (char *) name;
    cd->f13 = (void (*) (OBJREF)) init;
    cd->f14 = RT_null;
    cd->f20 = OS_alloc ((size_t) n + 2);
    cd->f20[0] = has_expanded ? 'e' : ' ';
    strcpy (cd->f20 + 1, sig);
    if (n > 0) {
        cd->f21 = OS_alloc (sizeof (INTEGER) * (size_t) n);
        cd->f22 = OS_alloc (sizeof (char *) * (size_t) n);
    }
    for (k = 0; k < n; k++) {
        cd->f21[k] = offsets[k];
        cd->f22[k] = (char *) names[k];
        refs += sig[k] == 'o';
    }
    if (refs > 0) {
        cd->f5 = OS_alloc (sizeof (INTEGER) * (size_t) (refs + 1));
        for (k = 0, refs = 0; k < n; k++)
            if (sig[k] == 'o') cd->f5[refs++] = offsets[k];
        cd->f5[refs] = -1;
    }
    cd->f8 = parents;
    cd->f9 = ecd;
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));
    ecd->f6 = true;
    RTMM_notify (cd, ecd);
}

#define OFF(type, field) ((INTEGER) offsetof (type, field))

static void set_up_library (void) {
    static const char *item[] = {"item"};
    static const char *array_names[] = {"lower", "special", "store"};
    static const char *string_names[] = {"count", "h_code", "special"};
    static const char *zor_names[] = {"count", "exchg", "lit", "store"};
    INTEGER            o_item[] = {0};
    INTEGER            o_array[] = {OFF (ECA_array, Elower), OFF (ECA_array, Especial),
                                    OFF (ECA_array, Estore)};
    INTEGER            o_string[] = {OFF (ECA_string, Ecount), OFF (ECA_string, Eh_code),
                                     OFF (ECA_string, Especial)};
#define ZOR_OFFSETS(t) {OFF (t, Ecount), OFF (t, Eexchg), OFF (t, Elit), OFF (t, Estore)}
    INTEGER o_zo[] = ZOR_OFFSETS (ECA_zor_spec), o_zi[] = ZOR_OFFSETS (ECA__i_zor_spec),
            o_zc[] = ZOR_OFFSETS (ECA__c_zor_spec), o_zb[] = ZOR_OFFSETS (ECA__b_zor_spec),
            o_zr[] = ZOR_OFFSETS (ECA__r_zor_spec);

    set_up (&ECD_integer, &EECD_integer, 1, 0, sizeof (ECA_integer), "integer", "i", o_item, item,
            0, 0, 0);
    set_up (&ECD_character, &EECD_character, 2, 0, sizeof (ECA_character), "character", "c", o_item,
            item, 0, 0, 0);
    set_up (&ECD_boolean, &EECD_boolean, 3, 0, sizeof (ECA_boolean), "boolean", "b", o_item, item,
            0, 0, 0);
    set_up (&ECD_real, &EECD_real, 4, 0, sizeof (ECA_real), "real", "r", o_item, item, 0, 0, 0);
    set_up (&ECD_array, &EECD_array, 5, 0, sizeof (ECA_array), "array", "iop", o_array, array_names,
            ECR_array, 0, 0);
    set_up (&ECD__c_array, &EECD__c_array, 8, 0, sizeof (ECA_array), "_c_array", "iop", o_array,
            array_names, ECR_array, 0, 0);
    set_up (&ECD_string, &EECD_string, 10, 0, sizeof (ECA_string), "string", "iio", o_string,
            string_names, ECR_string, 0, 0);
    set_up (&ECD_zor_spec, &EECD_zor_spec, 11, 0, sizeof (ECA_zor_spec), "zor_spec", "iobp", o_zo,
            zor_names, ECR_zor_spec, 0, 0);
    set_up (&ECD__i_zor_spec, &EECD__i_zor_spec, 12, 0, sizeof (ECA__i_zor_spec), "_i_zor_spec",
            "iibp", o_zi, zor_names, 0, 0, 0);
    set_up (&ECD__c_zor_spec, &EECD__c_zor_spec, 13, 0, sizeof (ECA__c_zor_spec), "_c_zor_spec",
            "icbp", o_zc, zor_names, 0, 0, 0);
    set_up (&ECD__b_zor_spec, &EECD__b_zor_spec, 14, 0, sizeof (ECA__b_zor_spec), "_b_zor_spec",
            "ibbp", o_zb, zor_names, 0, 0, 0);
    set_up (&ECD__r_zor_spec, &EECD__r_zor_spec, 15, 0, sizeof (ECA__r_zor_spec), "_r_zor_spec",
            "irbp", o_zr, zor_names, 0, 0, 0);
}

/* ====== Collections ====== */

/* Collects until the epoch restarts, the collection after which every size class is swept at
   once, so that every object that the frames do not reach and that was last marked (or made)
   in an epoch other than 1 is gone: at the restart, epoch 1 counts as marked. */
static inline void collect_and_sweep (void) {
    do CHECK (RTMM_collect ());
    while (RTMM_epoch != 1);
}

/* Collects until the epoch is past 1, so that the objects made next, and the live ones,
   carry an epoch that the next restart tells from a mark. */
static inline void advance_epoch (void) {
    do CHECK (RTMM_collect ());
    while (RTMM_epoch == 1);
}

#define TEXT(s) ((CHARACTER *) (s))

/* ====== The start of a test program ======
   The run-time library started with the arguments, the library classes registered (then the
   program's own, when it has a set-up of its own), collection off, and the tests run inside a
   rescue entry that fails the program on a raise that no check expects. The result is the
   program's exit status. */
static inline int run_library_tests (int argc, char **argv, void (*own_classes) (void),
                                     void (*tests) (void)) {
    RT_jmp_buf *env;

    RT_start (argc, argv);
    env = RTC4_push ();
    if (setjmp (env)) {
        fprintf (stderr, "unexpected exception: %s", last_report ());
        return 1;
    }
    set_up_library ();
    if (own_classes != NULL) own_classes ();
    RTMM_run ();
    RTMM_collection_off ();
    tests ();
    RT_end (0);
    return check_failures != 0;
}

#endif
