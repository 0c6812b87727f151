/* Storage areas of every kind: make, resize, put and item, move, copy, clear; the byte total
   that the collector counts; dead areas released by the sweep. */
#include "library_classes.h"

/* Both accessors hand out the storage pointer itself, so a test can read or write elements without
   RT_area_put and its index check; the pointer must be fetched again after a call that may replace
   the storage. */
static INTEGER *ints (OBJREF a) { return ((ECA__i_zor_spec *) a)->Estore; }
static OBJREF  *refs (OBJREF a) { return ((ECA_zor_spec *) a)->Estore; }

/* Elements travel through the area's Eexchg field: each value is placed there and RT_area_put then
   stores it at index k, so a put always follows its own assignment. */
static OBJREF int_area (INTEGER n, const INTEGER *values) {
    OBJREF  a = RTMM_create (&ECD__i_zor_spec);
    INTEGER k;

    RT_area_make (a, n);
    for (k = 0; k < n; k++) {
        ((ECA__i_zor_spec *) a)->Eexchg = values[k];
        RT_area_put (a, k);
    }
    return a;
}

/* The count is compared first, so memcmp never reads beyond an area shorter than the expected
   values. */
static int ints_are (OBJREF a, INTEGER n, const INTEGER *values) {
    return zor_count (a) == n && memcmp (ints (a), values, sizeof (INTEGER) * (size_t) n) == 0;
}

static void test_kinds (void) {
    static ECDESC *kinds[] = {&ECD_zor_spec, &ECD__i_zor_spec, &ECD__c_zor_spec, &ECD__b_zor_spec,
                              &ECD__r_zor_spec};
    /* These two tables run parallel to kinds: entry k gives the kind letter and the element size
       in bytes, so ten elements of kind 'i' must add 40 to the byte total. */
    static const char    letters[] = "oicbr";
    static const INTEGER sizes[] = {8, 4, 1, 1, 8};
    size_t               bytes = RT_area_bytes;
    CHARACTER            kind;
    INTEGER              size;
    POINTER              store;
    OBJREF               a;
    int                  k;

    for (k = 0; k < 5; k++) {
        a = RTMM_create (kinds[k]);
        CHECK (zor_count (a) == 0 && RT_area_all_default (a) &&
               RT_area_base_address (a, 1) == NULL);
        RT_area_make (a, 10);
        zor_info (a, &kind, &size, &store);
        CHECK (kind == letters[k] && zor_element_kind (a) == letters[k] && size == sizes[k]);
        CHECK (RT_area_bytes == bytes + 10 * (size_t) sizes[k]);
        CHECK (RT_area_all_default (a) && zor_count (a) == 10);
        /* The base address is shifted so that an index counted from the given lower bound lands
           right: with lower bound 3 and 4-byte elements it lies 12 bytes before the storage, and
           index 3 is the first element. */
        CHECK ((char *) RT_area_base_address (a, 3) == (char *) store - 3 * sizes[k]);
        /* Making an area of 0 elements gives its storage back at once, which returns the total to
           its starting figure before the next kind is tried. */
        RT_area_make (a, 0);
        CHECK (RT_area_bytes == bytes && zor_count (a) == 0);
    }
}

static void test_elements (void) {
    static const INTEGER abc[] = {10, 20, 30}, up[] = {0, 10, 20, 30}, down[] = {20, 30, 0, 0};
    static const INTEGER ab[] = {10, 20}, grown[] = {10, 20, 30, 0, 0}, last[] = {10, 20, 30, 0, 1};
    ECA__r_zor_spec     *r = RTMM_create (&ECD__r_zor_spec);
    ECA_zor_spec        *o = RTMM_create (&ECD_zor_spec);
    OBJREF x = RTC6_create (1), y = RTC6_create (2), z = RTC6_create (3), w = RTC6_create (4);
    OBJREF a;

    a = int_area (3, abc);
    /* The third argument shifts the old elements: by 1, 10 20 30 becomes 0 10 20 30; by -1 below,
       10 drops off the front and the freed places at the end are zeroed. */
    RT_area_resize (a, 4, 1);
    CHECK (ints_are (a, 4, up));
    a = int_area (3, abc);
    RT_area_resize (a, 4, -1);
    CHECK (ints_are (a, 4, down));
    a = int_area (3, abc);
    RT_area_resize (a, 2, 0);
    CHECK (ints_are (a, 2, ab));
    a = int_area (3, abc);
    /* Making an area that already has elements keeps them and clears only the new tail, so it acts
       as a resize without shift. */
    RT_area_make (a, 5);
    CHECK (ints_are (a, 5, grown) && !RT_area_all_default (a));
    /* The first area differs from a only in its final element, the second also in its count, so
       equality has to look at both. */
    CHECK (!RT_area_is_equal (a, int_area (5, last)) && !RT_area_is_equal (a, int_area (4, up)) &&
           RT_area_is_equal (a, int_area (5, grown)));
    ((ECA__i_zor_spec *) a)->Eexchg = 0;
    RT_area_item (a, 2);
    CHECK (((ECA__i_zor_spec *) a)->Eexchg == 30);

    RT_area_make (r, 2);
    r->Eexchg = 1.25;
    RT_area_put (r, 1);
    /* The exchange field is wiped so that 1.25 can only come back from the storage; the value is
       exact in binary, which makes == sound. */
    r->Eexchg = 0.0;
    RT_area_item (r, 1);
    CHECK (r->Eexchg == 1.25);

    RT_area_make (o, 2);
    CHECK (refs (o)[0] == VOIDREF && refs (o)[1] == VOIDREF && RT_area_all_default (o));
    o->Eexchg = x;
    RT_area_put (o, 0);
    RT_area_make (o, 5);
    CHECK (refs (o)[0] == x && refs (o)[2] == VOIDREF && refs (o)[4] == VOIDREF);
    RT_area_make (o, 4);
    refs (o)[1] = y;
    refs (o)[2] = z;
    refs (o)[3] = w;
    /* Slots 0 to 2 move up by one: x y z w becomes void x y z. The overlapping source must not be
       overwritten before it is read, w is lost, and the vacated slot is cleared. */
    RT_area_move (o, 0, 2, 1);
    CHECK (refs (o)[0] == VOIDREF && refs (o)[1] == x && refs (o)[2] == y && refs (o)[3] == z);
    RT_area_move (o, 1, 3, -1);
    CHECK (refs (o)[0] == x && refs (o)[1] == y && refs (o)[2] == z && refs (o)[3] == VOIDREF);
    RT_area_move (o, 0, 0, 3);
    CHECK (refs (o)[0] == VOIDREF && refs (o)[3] == x);
    RT_area_move (o, 2, 0, 1); /* a negative length changes nothing */
    CHECK (refs (o)[1] == y);
    RT_area_unshare_clear (o, 1, 2);
    CHECK (refs (o)[1] == VOIDREF && refs (o)[2] == VOIDREF && refs (o)[3] == x);
    zor_clear_range (o, 3, 3);
    CHECK (RT_area_all_default (o));
    /* The exchange field holds y here to show that a resize fills new slots with VOIDREF and not
       with whatever was last exchanged. */
    o->Eexchg = y;
    RT_area_resize (o, 6, 2);
    CHECK (zor_count (o) == 6 && refs (o)[0] == VOIDREF && refs (o)[5] == VOIDREF);
}

/* The array is writable on purpose: a write through a borrowed area would change it silently, and
   the strcmp checks on it would then fail. */
static CHARACTER literal[] = "abcdef";

static OBJREF borrowing (void) {
    OBJREF a = RTMM_create (&ECD__c_zor_spec);

    /* The area points at the literal's 6 characters without owning them, so they are not counted
       in RT_area_bytes; the first change has to copy them. */
    zor_attach_literal (a, literal, 6);
    return a;
}

static void test_borrowed_and_copies (void) {
    size_t           bytes = RT_area_bytes;
    ECA__c_zor_spec *a = borrowing (), *b;
    CHARACTER       *text;

    CHECK (a->Elit && a->Estore == literal && RT_area_bytes == bytes);
    /* Even shrinking takes a private copy, since the borrowed storage can be neither resized nor
       released by the area. */
    RT_area_make (a, 3);
    CHECK (!a->Elit && memcmp (a->Estore, "abc", 3) == 0 && RT_area_bytes == bytes + 3);
    CHECK (strcmp ((char *) literal, "abcdef") == 0);
    a = borrowing ();
    RT_area_make (a, 10);
    /* The 13 is 10 for this area and 3 for the one made before it, which a no longer names but no
       sweep has released. */
    CHECK (memcmp (a->Estore, "abcdef\0\0\0\0", 10) == 0 && RT_area_bytes == bytes + 13);
    a = borrowing ();
    RT_area_resize (a, 8, 2);
    CHECK (memcmp (a->Estore, "\0\0abcdef", 8) == 0 && strcmp ((char *) literal, "abcdef") == 0);
    a = borrowing ();
    RT_area_move (a, 0, 1, 2);
    CHECK (memcmp (a->Estore, "\0\0abef", 6) == 0 && strcmp ((char *) literal, "abcdef") == 0);
    a = borrowing ();
    RT_area_unshare (a);
    CHECK (!a->Elit && a->Estore != literal);
    /* The total is taken afresh because the areas dropped above still count in it. */
    bytes = RT_area_bytes;

    b = RTMM_create (&ECD__c_zor_spec);
    RT_area_copy (b, a);
    CHECK (b->Estore != a->Estore && RT_area_is_equal (b, a) && RT_area_bytes == bytes + 6);
    text = b->Estore;
    /* Copying an area onto itself must leave storage and total alone; releasing the target first
       would destroy the source. */
    RT_area_copy (b, b);
    CHECK (b->Estore == text && b->Ecount == 6 && RT_area_bytes == bytes + 6);
    RT_area_copy (b, RTMM_create (&ECD__c_zor_spec));
    CHECK (b->Ecount == 0 && b->Estore == NULL && RT_area_bytes == bytes);

    RT_area_fill (a, 'z', 2);
    /* The result counts the terminator: "xy" at index 3 fills places 3 to 5, turning zzcdef into
       zzcxy and a null. */
    CHECK (RT_area_from_c (a, TEXT ("xy"), 3) == 3);
    CHECK (memcmp (a->Estore, "zzcxy", 6) == 0);
    CHECK (RT_area_from_c (a, TEXT (""), 5) == 1 && ((char *) a->Estore)[5] == '\0');
    text = RT_area_substring_c (a, 1, 3);
    CHECK (strcmp ((char *) text, "zcx") == 0 && RT_area_bytes == bytes + 4);
    text = RT_area_substring_c (a, 2, 1);
    /* Only 1 byte is now counted above the baseline, so the earlier 4-byte text has been given
       back: a substring's text must be used before the next call. */
    CHECK (strcmp ((char *) text, "") == 0 && RT_area_bytes == bytes + 1);
}

/* A text that would reach past the storage is refused before a byte is written. */
static void test_text_must_fit (void) {
    ECA__c_zor_spec *a = borrowing ();

    /* "xy" with its terminator needs places 4 to 6, one more than the last index 5. */
    CHECK_RAISES (RT_area_from_c (a, TEXT ("xy"), 4), "RT_area_from_c", "text_fits");
    CHECK_RAISES (RT_area_from_c (a, TEXT (""), -1), "RT_area_from_c", "text_fits");
    CHECK (memcmp (a->Estore, literal, 6) == 0);
}

/* Every element a primitive would touch must lie inside the area: at both ends it works, one
   past either end it raises and the area is left as it was. */
static void test_ranges_inside (void) {
    static const INTEGER abc[] = {10, 20, 30}, moved[] = {0, 10, 20}, cleared[] = {0, 10, 0};
    OBJREF               a = int_area (3, abc), e = RTMM_create (&ECD__i_zor_spec);
    ECA__c_zor_spec     *c = borrowing ();

    RT_area_item (a, 0);
    RT_area_item (a, 2);
    CHECK (((ECA__i_zor_spec *) a)->Eexchg == 30);
    CHECK_RAISES (RT_area_item (a, -1), "RT_area_item", "index_inside");
    CHECK_RAISES (RT_area_item (a, 3), "RT_area_item", "index_inside");
    CHECK_RAISES (RT_area_item (e, 0), "RT_area_item", "index_inside");
    CHECK_RAISES (RT_area_put (a, -1), "RT_area_put", "index_inside");
    CHECK_RAISES (RT_area_put (a, 3), "RT_area_put", "index_inside");
    CHECK_RAISES (RT_area_move (a, -1, 0, 1), "RT_area_move", "range_inside");
    CHECK_RAISES (RT_area_move (a, 1, 3, -1), "RT_area_move", "range_inside");
    /* Here the source 1 to 2 is inside, but moved by 1 it would end at 3; source and target are
       checked separately, with different tags. */
    CHECK_RAISES (RT_area_move (a, 1, 2, 1), "RT_area_move", "target_inside");
    CHECK_RAISES (RT_area_move (a, 0, 1, -1), "RT_area_move", "target_inside");
    CHECK_RAISES (RT_area_unshare_clear (a, -1, 0), "RT_area_unshare_clear", "range_inside");
    CHECK_RAISES (RT_area_unshare_clear (a, 2, 3), "RT_area_unshare_clear", "range_inside");
    CHECK_RAISES (zor_clear_range (a, -1, 0), "zor_clear_range", "range_inside");
    CHECK_RAISES (zor_clear_range (a, 2, 3), "zor_clear_range", "range_inside");
    CHECK (ints_are (a, 3, abc));
    RT_area_move (a, 0, 1, 1);
    CHECK (ints_are (a, 3, moved));
    /* From 0 10 20, the move down gives 10 20 0 and the move up 0 10 20 again; clearing the last
       and first elements leaves 0 10 0. */
    RT_area_move (a, 1, 2, -1);
    RT_area_move (a, 0, 1, 1);
    RT_area_unshare_clear (a, 2, 2);
    zor_clear_range (a, 0, 0);
    CHECK (ints_are (a, 3, cleared));
    /* An empty range, whose end is below its start, touches nothing and so raises nothing, even
       where its bounds lie outside the area. */
    RT_area_unshare_clear (a, 3, 2);
    zor_clear_range (a, 0, -1);
    RT_area_move (a, 5, 4, 9);
    CHECK (ints_are (a, 3, cleared));

    CHECK (strcmp ((char *) RT_area_substring_c (c, 0, 5), "abcdef") == 0);
    CHECK (strcmp ((char *) RT_area_substring_c (c, 9, 8), "") == 0);
    CHECK_RAISES (RT_area_substring_c (c, -1, 2), "RT_area_substring_c", "range_inside");
    CHECK_RAISES (RT_area_substring_c (c, 2, 6), "RT_area_substring_c", "range_inside");
    CHECK_RAISES (RT_area_substring_c (c, 2, 39), "RT_area_substring_c", "range_inside");
    CHECK_RAISES (RT_area_fill (c, 'z', 7), "RT_area_fill", "count_inside");
    /* Neither the substrings nor the refused fill made a private copy; the fill of 6 that follows
       does. */
    CHECK (c->Elit && c->Estore == literal);
    RT_area_fill (c, 'z', 6);
    CHECK (memcmp (c->Estore, "zzzzzz", 6) == 0 && strcmp ((char *) literal, "abcdef") == 0);
}

/* The 8-byte elements of 2^29 make 2^32 bytes, which a 32-bit product would wrap to 0. */
static void test_limits (void) {
    OBJREF r = RTMM_create (&ECD__r_zor_spec);
    size_t bytes = RT_area_bytes;

    CHECK_RAISES (RT_area_make (r, 536870912), "OS_alloc / OS_realloc",
                  "Requested memory block is bigger than 64 Kbytes");
    /* A failed allocation must leave both the total and the count as they were, or the area would
       claim elements without storage. */
    CHECK (RT_area_bytes == bytes && zor_count (r) == 0);
}

/* Areas that no frame reaches give their storage back at the sweep; live ones keep it. */
static void test_collection (void) {
    OBJREF _o[2];
    RTF    _mf, root = {0};
    size_t bytes;
    int    k;

    /* The slots are set before the frame is linked, so the collector never meets an uninitialised
       reference. */
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, (&root));
    RTMM_set_root (&root);
    advance_epoch ();
    bytes = RT_area_bytes;
    _o[0] = int_area (3, (const INTEGER[]){1, 2, 3});
    _o[1] = RTMM_create (&ECD_zor_spec);
    RT_area_make (_o[1], 2);
    /* This string is reachable only through the area's element, so it survives only if the
       collector follows references inside areas. */
    refs (_o[1])[1] = RTC2_from_c (TEXT ("kept"));
    for (k = 0; k < 100; k++) RT_area_make (RTMM_create (&ECD__r_zor_spec), 100);
    RTC2_from_c (TEXT ("gone"));
    CHECK (RT_area_bytes > bytes + 80000);
    collect_and_sweep ();
    /* What stays is 3 integers of 4 bytes, 2 references of 8, and "kept" with its terminator; the
       80000 bytes of real areas and "gone" have left the total. */
    CHECK (RT_area_bytes == bytes + 12 + 16 + 5);
    CHECK (ints (_o[0])[2] == 3 && strcmp ((char *) RTC2_c_text (refs (_o[1])[1]), "kept") == 0);
    advance_epoch ();
    _o[0] = _o[1] = VOIDREF;
    collect_and_sweep ();
    CHECK (RT_area_bytes == bytes);
    /* The root frame is a local of this function, so it must be unset before the return leaves it
       dangling. */
    RTMM_set_root (NULL);
}

static void tests (void) {
    /* Collection goes first because the other tests leave unreached areas behind; a sweep
       releasing those would bring the total below the figure it starts from. */
    test_collection ();
    test_kinds ();
    test_elements ();
    test_borrowed_and_copies ();
    test_text_must_fit ();
    test_ranges_inside ();
    test_limits ();
}

int main (int argc, char **argv) { return run_library_tests (argc, argv, NULL, tests); }
