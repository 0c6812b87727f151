/* Bit values and manifest arrays as generated code makes them: the layout of class bit_n, the
   array of every element type with its bounds and elements, RTMM_stop lowered by the array
   functions, and all of them kept whole through collections while a frame holds them, their
   storage given back once none does. Literals shared by strings stay read-only. */
#include "library_classes.h"

typedef struct {
    INTEGER Ecount;
    OBJREF  Especial;
} ECA_bit_n;

ECDESC ECD_bit_n, EECD_bit_n, ECD__i_array, EECD__i_array, ECD__b_array, EECD__b_array,
        ECD__r_array, EECD__r_array;

void ECR_bit_n (ECA_bit_n *obj) { obj->Especial = VOIDREF; }

static void own_classes (void) {
    static const char *bit_names[] = {"count", "special"};
    static const char *array_names[] = {"lower", "special", "store"};
    INTEGER            o_bit[] = {OFF (ECA_bit_n, Ecount), OFF (ECA_bit_n, Especial)};
    INTEGER            o_array[] = {OFF (ECA_array, Elower), OFF (ECA_array, Especial),
                                    OFF (ECA_array, Estore)};

    set_up (&ECD_bit_n, &EECD_bit_n, 16, 0, sizeof (ECA_bit_n), "bit_n", "io", o_bit, bit_names,
            ECR_bit_n, 0, 0);
    set_up (&ECD__i_array, &EECD__i_array, 17, 0, sizeof (ECA_array), "_i_array", "iop", o_array,
            array_names, ECR_array, 0, 0);
    set_up (&ECD__b_array, &EECD__b_array, 18, 0, sizeof (ECA_array), "_b_array", "iop", o_array,
            array_names, ECR_array, 0, 0);
    set_up (&ECD__r_array, &EECD__r_array, 19, 0, sizeof (ECA_array), "_r_array", "iop", o_array,
            array_names, ECR_array, 0, 0);
}

static CHARACTER *area_bytes (OBJREF area) {
    CHARACTER kind;
    INTEGER   size;
    POINTER   store;

    zor_info (area, &kind, &size, &store);
    return store;
}

static ECA_bit_n *bits (OBJREF x) { return (ECA_bit_n *) x; }
static ECA_array *arr (OBJREF x) { return (ECA_array *) x; }

/* Element i of an array, through its store as generated code reads it. */
#define ELEMENT(type, x, i) (((type *) arr (x)->Estore)[i])

static int bit_value_is (OBJREF x, INTEGER n, const CHARACTER *bytes, INTEGER size) {
    return ECTYPE (x) == EECD_bit_n.f1 * 2 + 1 && bits (x)->Ecount == n &&
            zor_count (bits (x)->Especial) == size &&
            (size == 0 || memcmp (area_bytes (bits (x)->Especial), bytes, (size_t) size) == 0);
}

static void check_bits (OBJREF *o) {
    static const CHARACTER zero[2] = {0, 0}, constant[2] = {0xB0, 0x08}, one[1] = {0x80};
    CHECK (bit_value_is (o[0], 13, zero, 2));
    CHECK (bit_value_is (o[1], 13, constant, 2));
    CHECK (bit_value_is (o[2], 1, one, 1));
    CHECK (bit_value_is (o[3], 0, zero, 0));
}

static void check_arrays (OBJREF *o) {
    CHECK (ECNR (o[4]) == 17 && arr (o[4])->Elower == 1 && zor_count (arr (o[4])->Especial) == 3);
    CHECK (ELEMENT (INTEGER, o[4], 1) == 1 && ELEMENT (INTEGER, o[4], 2) == -2 &&
           ELEMENT (INTEGER, o[4], 3) == INT32_MAX);
    CHECK (ECNR (o[5]) == 8 && zor_count (arr (o[5])->Especial) == 3);
    CHECK (ELEMENT (CHARACTER, o[5], 1) == 0 && ELEMENT (CHARACTER, o[5], 2) == 'A' &&
           ELEMENT (CHARACTER, o[5], 3) == 255);
    CHECK (ECNR (o[6]) == 19 && zor_count (arr (o[6])->Especial) == 2);
    CHECK (ELEMENT (REAL, o[6], 1) == 0.1 && ELEMENT (REAL, o[6], 2) == -1e300);
    CHECK (ECNR (o[7]) == 18 && zor_count (arr (o[7])->Especial) == 3);
    CHECK (ELEMENT (BOOLEAN, o[7], 1) == true && ELEMENT (BOOLEAN, o[7], 2) == false &&
           ELEMENT (BOOLEAN, o[7], 3) == true);
    CHECK (ECNR (o[8]) == 5 && zor_count (arr (o[8])->Especial) == 2);
    CHECK (strcmp ((char *) RTC2_c_text (ELEMENT (OBJREF, o[8], 1)), "first") == 0);
    CHECK (ELEMENT (OBJREF, o[8], 2) == VOIDREF);
    CHECK (ECNR (o[9]) == 17 && zor_count (arr (o[9])->Especial) == 0 && arr (o[9])->Estore == 0);
}

/* The values as generated code makes them, each manifest array with RTMM_stop raised while
   its elements are evaluated; the element string is made inside that window. */
static void make_values (OBJREF *o) {
    INTEGER stop = RTMM_stop;

    o[0] = RTC3_make ((INTEGER) 13);
    o[1] = RTC3_l_make ((CHARACTER *) "1011000000001");
    o[2] = RTC3_l_make ((CHARACTER *) "1");
    o[3] = RTC3_l_make ((CHARACTER *) "");
    o[4] = (RTMM_stop++, RTCA_mi ((INTEGER) 3, &ECD__i_array, (1), (-2), (INT32_MAX)));
    o[5] = (RTMM_stop++, RTCA_mc ((INTEGER) 3, &ECD__c_array, ('\0'), ('A'), ((CHARACTER) 255)));
    o[6] = (RTMM_stop++, RTCA_mr ((INTEGER) 2, &ECD__r_array, (0.1), (-1e300)));
    o[7] = (RTMM_stop++, RTCA_mb ((INTEGER) 3, &ECD__b_array, (true), (false), (true)));
    o[8] = (RTMM_stop++,
            RTCA_ma ((INTEGER) 2, &ECD_array, (RTC2_create ((CHARACTER *) "first")), (VOIDREF)));
    o[9] = (RTMM_stop++, RTCA_mi ((INTEGER) 0, &ECD__i_array));
    CHECK (RTMM_stop == stop);
}

static void test_through_collections (void) {
    enum { n = 10 };
    OBJREF _o[n];
    RTF    _mf, root = {0};
    size_t bytes;
    int    k;

    for (k = 0; k < n; k++) _o[k] = VOIDREF;
    RTF_sl (n, _o, (&root));
    RTMM_set_root (&root);
    advance_epoch ();
    bytes = RT_area_bytes;
    make_values (_o);
    check_bits (_o);
    check_arrays (_o);
    for (k = 0; k < 200; k++) RT_area_make (RTMM_create (&ECD__r_zor_spec), 50);
    collect_and_sweep ();
    /* Values made after the sweep reuse the freed blocks: the live ones must stay intact. */
    advance_epoch ();
    for (k = 0; k < 50; k++) (void) (RTMM_stop++, RTCA_mi ((INTEGER) 2, &ECD__i_array, (7), (8)));
    check_bits (_o);
    check_arrays (_o);
    RTC3_reset (_o[1]);
    CHECK (bits (_o[1])->Ecount == 13 && area_bytes (bits (_o[1])->Especial)[0] == 0 &&
           area_bytes (bits (_o[1])->Especial)[1] == 0);
    RTC3_reset (VOIDREF);
    advance_epoch ();
    for (k = 0; k < n; k++) _o[k] = VOIDREF;
    collect_and_sweep ();
    CHECK (RT_area_bytes == bytes);
    RTMM_set_root (NULL);
}

/* A literal with a NUL inside keeps it, and no change reaches the literal's bytes: they lie in
   read-only storage, so a write would fault. */
static void test_literals (void) {
    static const char literal[] = "a\0b\377";
    OBJREF            s = RTC2_literal ((CHARACTER *) literal, 4);
    ECA_string       *so = (ECA_string *) s;

    CHECK (so->Ecount == 4 && memcmp (RTC2_c_text (s), "a\0b\377", 5) == 0);
    CHECK (RTC2_c_text (s) == (CHARACTER *) literal);
    RT_area_fill (so->Especial, 'x', 4);
    CHECK (memcmp (RTC2_c_text (s), "xxxx", 4) == 0 && literal[0] == 'a');
    s = RTC2_literal ((CHARACTER *) literal, 4);
    so = (ECA_string *) s;
    CHECK (RT_area_from_c (so->Especial, (CHARACTER *) "zz", 1) == 3 && literal[1] == '\0');
    s = RTC2_literal ((CHARACTER *) literal, 4);
    so = (ECA_string *) s;
    zor_clear_range (so->Especial, 0, 1);
    CHECK (RTC2_c_text (s)[2] == 'b' && RTC2_c_text (s)[0] == 0 && literal[0] == 'a');
    CHECK (RTC2_literal (NULL, 0) == VOIDREF);
}

static void tests (void) {
    test_through_collections ();
    test_literals ();
}

int main (int argc, char **argv) { return run_library_tests (argc, argv, own_classes, tests); }
