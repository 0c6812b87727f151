/* Object operations: copy, clone, equality, conformance, assignment attempt, inspect tables,
   expansion, boxing. */
#include "library_classes.h"

/* point (20): x, y. shape (21) and its heir square (22). holder (23): inner (an expanded
   point), label. bit_n (24): count, special. twin (25): the layout of point, another class. */
typedef struct {
    INTEGER Ex;
    REAL    Ey;
} ECA_point;
typedef struct {
    OBJREF Einner;
    OBJREF Elabel;
} ECA_holder;
typedef struct {
    INTEGER Ecount;
    OBJREF  Especial;
} ECA_bit_n;

ECDESC ECD_point, EECD_point, ECD_shape, EECD_shape, ECD_square, EECD_square, ECD_holder,
        EECD_holder, ECD_bit_n, EECD_bit_n, ECD_twin, EECD_twin;

/* The inner point is created from the expanded descriptor, so each new holder owns its own point
   and the tests can write through Einner at once. The label starts void. set_up_classes passes
   this procedure to set_up for both descriptors. */
void ECR23 (ECA_holder *obj) {
    obj->Einner = RTMM_create (&EECD_point);
    obj->Elabel = VOIDREF;
}

void ECR24 (ECA_bit_n *obj) { obj->Especial = VOIDREF; }

/* The name and parent tables are static and outlive this call; the offset arrays are automatic and
   end with it. Offsets, names and the letters of the type string share one order: for point, "ir"
   is the INTEGER x, then the REAL y. */
static void set_up_classes (void) {
    static const char *point_names[] = {"x", "y"}, *holder_names[] = {"inner", "label"},
                      *bit_names[] = {"count", "special"};
    /* The parent list ends with NULL, not with a count. */
    static ECDESC *shape_parents[] = {&ECD_shape, NULL};
    INTEGER        o_point[] = {OFF (ECA_point, Ex), OFF (ECA_point, Ey)};
    INTEGER        o_holder[] = {OFF (ECA_holder, Einner), OFF (ECA_holder, Elabel)};
    INTEGER        o_bit[] = {OFF (ECA_bit_n, Ecount), OFF (ECA_bit_n, Especial)};

    set_up (&ECD_point, &EECD_point, 20, 0, sizeof (ECA_point), "point", "ir", o_point, point_names,
            0, 0, 0);
    set_up (&ECD_shape, &EECD_shape, 21, 2, 1, "shape", "", NULL, NULL, 0, 0, 0);
    set_up (&ECD_square, &EECD_square, 22, 1, 1, "square", "", NULL, NULL, 0, shape_parents, 0);
    /* "oo" describes both attributes as references, the expanded inner one too. The last argument
       is 1 only for this class, the only one here with an expanded attribute. */
    set_up (&ECD_holder, &EECD_holder, 23, 0, sizeof (ECA_holder), "holder", "oo", o_holder,
            holder_names, ECR23, 0, 1);
    set_up (&ECD_bit_n, &EECD_bit_n, 24, 0, sizeof (ECA_bit_n), "bit_n", "io", o_bit, bit_names,
            ECR24, 0, 0);
    /* Twin takes the offsets and names of point, so a comparison of the two can fail only on the
       class. */
    set_up (&ECD_twin, &EECD_twin, 25, 0, sizeof (ECA_point), "twin", "ir", o_point, point_names, 0,
            0, 0);
}

/* Writes through ECA_point, so d must describe a class with that layout: point or twin. */
static OBJREF new_point (ECDESC *d, INTEGER x, REAL y) {
    ECA_point *p = RTMM_create (d);

    p->Ex = x;
    p->Ey = y;
    return p;
}

static void test_copy_and_equality (void) {
    OBJREF a = new_point (&ECD_point, 1, 2.5), b = RTC11_new_like (a),
           t = new_point (&ECD_twin, 1, 2.5);
    /* A new object like an expanded one is expanded too, which the low bit of ECTYPE shows below. */
    OBJREF e = RTC11_new_like (RTMM_create (&EECD_point));

    CHECK (RTC11_new_like (VOIDREF) == VOIDREF);
    CHECK (b != a && ECTYPE (b) == ECTYPE (a) && (ECTYPE (e) & 1));
    /* RTC11_new_like takes over the type but not the contents, so b still differs from 1 and 2.5
       until the copy on the next line, whose target comes first. */
    CHECK (!RTC11_standard_equal (a, b));
    RTC11_standard_copy (b, a);
    CHECK (RTC11_standard_equal (a, b) && RTC11_standard_equal (a, a));
    CHECK (!RTC11_standard_equal (a, VOIDREF) && !RTC11_standard_equal (VOIDREF, a));
    CHECK (!RTC11_standard_equal (a, t)); /* same bytes, other class */
    /* Type comparison ignores the expanded bit: a is a reference point and e an expanded one. */
    CHECK (RTC11_same_type (a, e) && !RTC11_same_type (a, t));
    CHECK (RTC11_is_equal (VOIDREF, VOIDREF) && !RTC11_is_equal (a, VOIDREF) &&
           RTC11_is_equal (a, b));
    CHECK (!RTC11_has_expanded (a) && !RTC11_has_expanded (VOIDREF));
}

/* The callbacks that general.is_equal and general.clone would be. */
static int callback_calls;

/* RTF_sl links this routine's frame to the caller's and RTF_return undoes that without leaving the
   function, so the two must stay paired and the C return follows. The counter lets the tests see
   how often the runtime called back. */
static BOOLEAN point_is_equal (RTF *_cf, OBJREF a, OBJREF b) {
    RTF _mf;

    RTF_sl (0, (OBJREF *) 0, _cf);
    callback_calls++;
    RTF_return;
    return RTC11_standard_equal (a, b);
}

static OBJREF point_clone (RTF *_cf, OBJREF current, OBJREF x) {
    RTF    _mf;
    OBJREF c;

    (void) current;
    RTF_sl (0, (OBJREF *) 0, _cf);
    callback_calls++;
    /* Two steps are needed: the first makes an object of x's type, the second fills it. */
    c = RTC11_new_like (x);
    RTC11_standard_copy (c, x);
    RTF_return;
    return c;
}

static void test_field_wise (void) {
    ECA_holder *a = RTMM_create (&ECD_holder), *b = RTMM_create (&ECD_holder), *c;
    OBJREF      label = RTC2_create (TEXT ("l"));

    CHECK (RTC11_has_expanded (a));
    ((ECA_point *) a->Einner)->Ex = 7;
    ((ECA_point *) b->Einner)->Ex = 7;
    /* The counter is shared by both callbacks, so it is reset before each count that is checked. */
    callback_calls = 0;
    /* One call is expected for two attributes: the expanded inner goes through the callback, while
       label is compared by identity. */
    CHECK (RTC11_field_equal (a, b, (POINTER) point_is_equal) && callback_calls == 1);
    CHECK (RTC11_is_equal (a, b));
    a->Elabel = label;
    CHECK (!RTC11_field_equal (a, b, (POINTER) point_is_equal));
    b->Elabel = RTC2_create (TEXT ("l")); /* equal text, other object */
    CHECK (!RTC11_field_equal (a, b, (POINTER) point_is_equal));
    b->Elabel = label;
    ((ECA_point *) b->Einner)->Ex = 8;
    CHECK (!RTC11_field_equal (a, b, (POINTER) point_is_equal) && !RTC11_is_equal (a, b));
    CHECK (RTC11_field_equal (VOIDREF, VOIDREF, (POINTER) point_is_equal));
    CHECK (!RTC11_field_equal (a, VOIDREF, (POINTER) point_is_equal));
    CHECK (!RTC11_field_equal (a, new_point (&ECD_point, 0, 0), (POINTER) point_is_equal));

    c = RTMM_create (&ECD_holder);
    callback_calls = 0;
    /* The target comes first, then the source. The inner point is cloned through the callback, but
       the label reference is shared. */
    RTC11_field_copy (c, a, (POINTER) point_clone);
    CHECK (callback_calls == 1 && c->Einner != a->Einner && c->Elabel == label);
    CHECK (((ECA_point *) c->Einner)->Ex == 7);
    a->Elabel = VOIDREF;
    /* A void attribute in the source must overwrite the label that c got from the first copy. */
    RTC11_field_copy (c, a, (POINTER) point_clone);
    CHECK (c->Elabel == VOIDREF);
    /* With a void source the call only has to return; nothing is checked after it. */
    RTC11_field_copy (c, VOIDREF, (POINTER) point_clone);
}

static void test_conformance_and_assignment_attempt (void) {
    OBJREF shape = RTMM_create (&ECD_shape), square = RTMM_create (&ECD_square);
    OBJREF p = new_point (&ECD_point, 3, 1.0), e;

    /* The heir comes first and the ancestor second; the relation does not hold in reverse. */
    CHECK (RTC11_conforms (&ECD_square, &ECD_shape) && !RTC11_conforms (&ECD_shape, &ECD_square));
    CHECK (RTC11_conforms (&ECD_shape, &EECD_shape) && !RTC11_conforms (&ECD_point, &ECD_shape));
    CHECK (RTC11_reverse_assign (&ECD_shape, square) == square);
    /* For a reference target, a source that does not conform gives void instead of an exception. */
    CHECK (RTC11_reverse_assign (&ECD_square, shape) == VOIDREF);
    CHECK (RTC11_reverse_assign (&ECD_shape, VOIDREF) == VOIDREF);

    /* An expanded target never shares the source: the result is a new expanded point with the x of
       3 taken from p. */
    e = RTC11_reverse_assign (&EECD_point, p);
    CHECK (e != p && (ECTYPE (e) & 1) && ((ECA_point *) e)->Ex == 3);
    /* An expanded source into a reference target is a copy too. */
    CHECK (RTC11_reverse_assign (&ECD_point, e) != e);
    CHECK (RTC11_assign (&EECD_point, p) != p);
    /* An expanded value assigned to a reference: the reference gets a copy. */
    e = RTC11_assign (&ECD_point, e);
    CHECK (e != p && ((ECA_point *) e)->Ex == 3);
    CHECK_RAISES (RTC11_assign (&EECD_point, shape), "Runtime", "");
    /* An expanded target cannot hold void, so both a void source and one of another class raise
       here, unlike the reference case above. */
    CHECK_RAISES (RTC11_reverse_assign (&EECD_point, VOIDREF), "Runtime", "");
    CHECK (strstr (last_report (), "void assigned to expanded (?=)") != NULL);
    CHECK_RAISES (RTC11_reverse_assign (&EECD_point, shape), "Runtime", "");
    CHECK (strstr (last_report (), "expanded target has different type (?=)") != NULL);
    CHECK_RAISES (RTC11_typecheck (&ECD_square, shape, "square.f", 1), "square.f", "argument 1");
    RTC11_typecheck (&ECD_shape, square, "shape.f", 1);
}

/* Each row is a branch number, then the lowest and highest value of its range: 1 to 3 select
   branch 1, and 7 alone selects branch 2. */
static ETABLE TAB0[] = {{(INTEGER) 1, (INTEGER) 1, (INTEGER) 3},
                        {(INTEGER) 2, (INTEGER) 7, (INTEGER) 7}};

/* What the generated code of an inspect instruction without an else part does. */
static INTEGER inspect (RTF *_cf, OBJREF current, INTEGER value) {
    RTF     _mf;
    INTEGER r = 0;

    RTF_sl (0, (OBJREF *) 0, _cf);
    /* Result 0 means that no range holds the value; without an else part this becomes an
       exception. Value 7 gives branch 2 and so 20. */
    switch ((int) RTC11_inspect (TAB0, (INTEGER) 2, (INTEGER) (value))) {
        case 0:
            RTC4_raise ((CHARACTER *) "test.inspect", (CHARACTER *) "", INVALID_INSPECT_VALUE,
                        current);
            break;
        case 1: r = 10; break;
        case 2: r = 20; break;
    }
    RTF_return;
    return r;
}

static void test_inspect (void) {
    /* Pairs of value and expected branch: inside and at both ends of 1 to 3, the single value 7,
       the gap at 5, and just outside the table at 0 and 8. */
    static const INTEGER cases[][2] = {{2, 1}, {1, 1}, {3, 1}, {7, 2}, {5, 0}, {0, 0}, {8, 0}};
    /* A zeroed frame stands for the caller's, since inspect links its own frame to the one it is
       given. */
    RTF                  frame = {0};
    size_t               k;

    for (k = 0; k < sizeof cases / sizeof cases[0]; k++)
        CHECK (RTC11_inspect (TAB0, 2, cases[k][0]) == cases[k][1]);
    /* With a row count of 0 even the value 1, which the first row holds, finds no branch. */
    CHECK (RTC11_inspect (TAB0, 0, 1) == 0);
    CHECK (inspect (&frame, VOIDREF, 7) == 20);
    CHECK_RAISES (inspect (&frame, VOIDREF, 5), "test.inspect", "");
    CHECK (strstr (last_report (), "Explanation : invalid value in inspect instruction") != NULL);
}

static void test_expand_and_boxing (void) {
    OBJREF           p = new_point (&ECD_point, 4, 0.5), e = RTC11_expand (p);
    ECA_bit_n       *bits = RTMM_create (&ECD_bit_n), *copy;
    ECA__c_zor_spec *area;
    ECA_holder      *holder, *copied;
    /* Kept to check after the expansions that RTC11_expand leaves RTMM_stop as it found it. */
    INTEGER          stop = RTMM_stop;

    CHECK (RTC11_expand (VOIDREF) == VOIDREF);
    CHECK (e != p && (ECTYPE (e) & 1) && RTC11_standard_equal (e, p));
    bits->Ecount = 12;
    bits->Especial = RTMM_create (&ECD__c_zor_spec);
    /* The area has two items; 0x5a goes through Eexchg into item 1, the last one. */
    RT_area_make (bits->Especial, 2);
    ((ECA__c_zor_spec *) bits->Especial)->Eexchg = 0x5a;
    RT_area_put (bits->Especial, 1);
    /* Expanding bit_n also duplicates its special area, store included, whereas the label of a
       holder further down stays shared. */
    copy = RTC11_expand (bits);
    area = copy->Especial;
    CHECK (copy->Ecount == 12 && copy->Especial != bits->Especial);
    CHECK (area->Ecount == 2 && area->Estore != ((ECA__c_zor_spec *) bits->Especial)->Estore);
    CHECK (((CHARACTER *) area->Estore)[1] == 0x5a);
    CHECK (RTMM_stop == stop);

    /* An expanded attribute of an expanded copy is a copy of its own. */
    holder = RTMM_create (&EECD_holder);
    ((ECA_point *) holder->Einner)->Ex = 6;
    holder->Elabel = p;
    copied = RTC11_expand (holder);
    CHECK (copied->Einner != holder->Einner &&
           RTC11_standard_equal (copied->Einner, holder->Einner));
    CHECK ((ECTYPE (copied->Einner) & 1) && copied->Elabel == p);
    CHECK (RTMM_stop == stop);

    /* Each box must give its value back and carry its class number: INTEGER 1, CHARACTER 2,
       BOOLEAN 3, REAL 4. */
    CHECK (RTTC_O2I (RTC6_create (-5)) == -5 && ECNR (RTC6_create (1)) == 1);
    CHECK (RTTC_O2C (RTC7_create ('q')) == 'q' && ECNR (RTC7_create ('q')) == 2);
    CHECK (RTTC_O2B (RTC8_create (true)) == true && ECNR (RTC8_create (true)) == 3);
    CHECK (RTTC_O2R (RTC9_create (2.25)) == 2.25 && ECNR (RTC9_create (1.0)) == 4);
    /* Unboxing void yields zero instead of raising. */
    CHECK (RTTC_O2I (VOIDREF) == 0 && RTTC_O2R (VOIDREF) == 0.0);
}

static void tests (void) {
    test_copy_and_equality ();
    test_field_wise ();
    test_conformance_and_assignment_attempt ();
    test_inspect ();
    test_expand_and_boxing ();
}

/* The tests create objects from the descriptors that set_up_classes fills, so it has to run before
   them. */
int main (int argc, char **argv) { return run_library_tests (argc, argv, set_up_classes, tests); }
