/* The object store: graphs with cycles and sharing, every attribute kind and every kind of
   storage area, stored under keys by one process and read back equal by another; the
   post-retrieve hook; classes that the reading program lacks or lays out otherwise; plain
   files of INTEGERs and CHARACTERs. */
#include "library_classes.h"

#include <sys/wait.h>
#include <unistd.h>

/* ====== Classes of the test ====== */

typedef struct {
    POINTER   Eaddress;
    OBJREF    Ebools, Echars, Eexp;
    BOOLEAN   Eflag;
    OBJREF    Eitems, Eleft;
    CHARACTER Eletter;
    OBJREF    Enums, Ereals, Eright, Etext;
    INTEGER   Evalue;
    REAL      Eweight;
} ECA_node;

typedef struct {
    INTEGER Ex, Ey;
} ECA_point;
typedef struct {
    INTEGER Ea;
} ECA_shape1;
typedef struct {
    INTEGER Ea;
    INTEGER Eb;
} ECA_shape2;

ECDESC ECD_node, EECD_node, ECD_point, EECD_point, ECD_shape, EECD_shape, ECD_ghost, EECD_ghost;

static void ECR_node (ECA_node *o) {
    o->Ebools = o->Echars = o->Eexp = o->Eitems = o->Eleft = VOIDREF;
    o->Enums = o->Ereals = o->Eright = o->Etext = VOIDREF;
}

static int hook_calls;

/* The post-retrieve hook: sees each node once its references are objects again. */
static void node_hook (RTF *cf, OBJREF x) {
    (void) cf;
    ECA_node *n = x;
    hook_calls++;
    if (n->Eleft != VOIDREF) n->Eflag = (BOOLEAN) (n->Eflag | 2);
}

/* The writing program has classes the reader lacks ("ghost") or lays out otherwise ("shape"). */
static void set_up_test_classes (int writer) {
    static const char *node_names[] = {"address", "bools", "chars",  "exp",   "flag",
                                       "items",   "left",  "letter", "nums",  "reals",
                                       "right",   "text",  "value",  "weight"};
    INTEGER            node_offsets[] = {
                       OFF (ECA_node, Eaddress), OFF (ECA_node, Ebools),  OFF (ECA_node, Echars),
                       OFF (ECA_node, Eexp),     OFF (ECA_node, Eflag),   OFF (ECA_node, Eitems),
                       OFF (ECA_node, Eleft),    OFF (ECA_node, Eletter), OFF (ECA_node, Enums),
                       OFF (ECA_node, Ereals),   OFF (ECA_node, Eright),  OFF (ECA_node, Etext),
                       OFF (ECA_node, Evalue),   OFF (ECA_node, Eweight)};
    static const char *point_names[] = {"x", "y"}, *shape_names[] = {"a", "b"};
    INTEGER            point_offsets[] = {OFF (ECA_point, Ex), OFF (ECA_point, Ey)};
    INTEGER            shape_offsets[] = {OFF (ECA_shape2, Ea), OFF (ECA_shape2, Eb)};
    set_up (&ECD_node, &EECD_node, 20, 0, sizeof (ECA_node), "node", "poooboocooooir", node_offsets,
            node_names, ECR_node, 0, 1);
    ECD_node.f15 = node_hook;
    set_up (&ECD_point, &EECD_point, 21, 0, sizeof (ECA_point), "point", "ii", point_offsets,
            point_names, 0, 0, 0);
    if (writer) {
        set_up (&ECD_shape, &EECD_shape, 22, 0, sizeof (ECA_shape1), "shape", "i", shape_offsets,
                shape_names, 0, 0, 0);
        set_up (&ECD_ghost, &EECD_ghost, 23, 0, sizeof (ECA_point), "ghost", "ii", point_offsets,
                point_names, 0, 0, 0);
    } else {
        set_up (&ECD_shape, &EECD_shape, 22, 0, sizeof (ECA_shape2), "shape", "ii", shape_offsets,
                shape_names, 0, 0, 0);
    }
}

static void start (int writer) {
    set_up_library ();
    set_up_test_classes (writer);
    RTMM_run ();
    /* the graphs live in C variables that no frame shows the collector */
    RTMM_collection_off ();
}

static OBJREF area_of (ECDESC *d, INTEGER n) {
    OBJREF a = RTMM_create (d);
    RT_area_make (a, n);
    return a;
}

static POINTER store_of (OBJREF a) {
    CHARACTER kind;
    INTEGER   size;
    POINTER   store;
    zor_info (a, &kind, &size, &store);
    return store;
}

static INTEGER open_object_file (const char *path) {
    INTEGER h = RTFM_open (path, "rw", 0);
    RTFM_connect_object_file (h);
    return h;
}

/* ====== The graph ====== */

/* Two nodes that refer to each other and to themselves; the second shares the first's
   character area; every kind of area, a string and an expanded point. */
static OBJREF make_graph (void) {
    ECA_node *a = RTMM_create (&ECD_node), *b = RTMM_create (&ECD_node);
    a->Eleft = a;
    a->Eright = b;
    b->Eleft = a;
    a->Evalue = -123456;
    a->Eletter = 'q';
    a->Eflag = 1;
    a->Eweight = 2.5;
    a->Eaddress = (POINTER) a;
    a->Eitems = area_of (&ECD_zor_spec, 3);
    ((OBJREF *) store_of (a->Eitems))[0] = b;
    ((OBJREF *) store_of (a->Eitems))[2] = a->Eitems; /* an area holding itself */
    a->Enums = area_of (&ECD__i_zor_spec, 5);
    for (int i = 0; i < 5; i++) ((INTEGER *) store_of (a->Enums))[i] = i * i - 7;
    a->Echars = b->Echars = area_of (&ECD__c_zor_spec, 3);
    memcpy (store_of (a->Echars), "xyz", 3);
    a->Ebools = area_of (&ECD__b_zor_spec, 2);
    ((BOOLEAN *) store_of (a->Ebools))[1] = 1;
    a->Ereals = area_of (&ECD__r_zor_spec, 2);
    ((REAL *) store_of (a->Ereals))[0] = -0.125;
    a->Etext = RTC2_from_c (TEXT ("stored text"));
    ECA_point *p = RTMM_create (&EECD_point);
    p->Ex = 3;
    p->Ey = 4;
    a->Eexp = p;
    b->Evalue = 99;
    b->Eitems = area_of (&ECD_zor_spec, 0);
    return a;
}

static void check_graph (OBJREF root) {
    ECA_node *a = root;
    CHECK (root != VOIDREF && ECDP (root) == &ECD_node);
    if (root == VOIDREF) return;
    ECA_node *b = a->Eright;
    CHECK (a->Eleft == a && b->Eleft == a && b->Eright == VOIDREF);
    CHECK (a->Evalue == -123456 && a->Eletter == 'q' && a->Eweight == 2.5);
    CHECK (a->Eflag == 3 && b->Eflag == 2); /* the hook ran on both */
    CHECK (a->Eaddress == NULL);            /* addresses are not stored */
    OBJREF *items = store_of (a->Eitems);
    CHECK (zor_count (a->Eitems) == 3 && items[0] == b && items[1] == VOIDREF &&
           items[2] == a->Eitems);
    CHECK (zor_count (a->Enums) == 5 && ((INTEGER *) store_of (a->Enums))[4] == 9);
    CHECK (a->Echars == b->Echars && memcmp (store_of (a->Echars), "xyz", 3) == 0);
    CHECK (((BOOLEAN *) store_of (a->Ebools))[0] == 0 &&
           ((BOOLEAN *) store_of (a->Ebools))[1] == 1);
    CHECK (((REAL *) store_of (a->Ereals))[0] == -0.125);
    CHECK (strcmp ((char *) RTC2_c_text (a->Etext), "stored text") == 0);
    ECA_point *p = a->Eexp;
    CHECK (p->Ex == 3 && p->Ey == 4 && (ECTYPE (p) & 1) == 1);
    CHECK (zor_count (b->Eitems) == 0 && b->Eexp == VOIDREF && b->Etext == VOIDREF);
    CHECK (RTMM_HDR (a)->link == NULL && RTMM_HDR (b)->link == NULL);
}

/* ====== The writer, in a process of its own ====== */

static void writer (void) {
    start (1);
    FILE *f = fopen ("graph.db", "wb");
    fclose (f);
    INTEGER h = open_object_file ("graph.db");
    OBJREF  g = make_graph ();
    RST3_put (h, g, 1);
    RST3_put (h, g, 3);
    RST3_put (h, ((ECA_node *) g)->Eright, 2);
    ECA_shape1 *s = RTMM_create (&ECD_shape);
    s->Ea = 5;
    RST3_put (h, s, 4);
    RST3_put (h, RTMM_create (&ECD_ghost), 5);
    RST3_put (h, RTMM_create (&ECD_point), 6);
    RST3_put (h, VOIDREF, 6); /* removes key 6 again */
    /* a graph of many objects is longer than the compression bound and streamed */
    ECA_node *first = RTMM_create (&ECD_node), *n = first;
    for (int i = 1; i < 20000; i++) {
        ECA_node *next = RTMM_create (&ECD_node);
        next->Evalue = i;
        n->Eright = next;
        n = next;
    }
    RST3_put (h, first, 7);
    CHECK (RTMM_HDR (first)->link == NULL && RTMM_HDR (n)->link == NULL);
    RTFM_close (h);
    exit (check_result ());
}

/* ====== The reader ====== */

static void test_read_back (void) {
    INTEGER h = open_object_file ("graph.db");
    hook_calls = 0;
    check_graph (RST3_get (h, 1));
    CHECK (hook_calls == 2);
    check_graph (RST3_get (h, 3));
    OBJREF b = RST3_get (h, 2);
    CHECK (b != VOIDREF && ((ECA_node *) b)->Evalue == 99 &&
           ((ECA_node *) ((ECA_node *) b)->Eleft)->Evalue == -123456);
    CHECK (RST3_get (h, 6) == VOIDREF && RST3_get (h, 8) == VOIDREF);
    CHECK (RTFM_size (h) == 7);
    ECA_node *n = RST3_get (h, 7);
    int       i = 0, in_order = 1;
    for (; n != VOIDREF; n = n->Eright, i++) in_order &= n->Evalue == i;
    CHECK (i == 20000 && in_order);
    INTEGER stop = RTMM_stop;
    CHECK_RAISES (RST3_get (h, 4), "file.item", "shape");
    CHECK (RTMM_stop == stop);
    CHECK_RAISES (RST3_get (h, 5), "File I/O", "ghost");
    RTFM_close (h);
}

/* Storing the same graph again puts it in new space; a store that fails on the way leaves no
   numbers in the link words. */
static void test_store_again (void) {
    INTEGER h = open_object_file ("graph.db");
    OBJREF  g = make_graph ();
    RST3_put (h, g, 1);
    INTEGER size = RTFM_file_size (h), value = RST3_lookup_key (h, 1);
    RST3_put (h, g, 1);
    CHECK (RTFM_file_size (h) > size && RST3_lookup_key (h, 1) != value);
    static char long_name[600];
    memset (long_name, 'n', sizeof long_name - 1);
    ECDESC *d = &ECD_shape;
    char   *name = d->f12;
    d->f12 = long_name;
    ((ECA_node *) g)->Eexp = RTMM_create (d);
    CHECK_RAISES (RST3_put (h, g, 9), "file.put",
                  "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn");
    d->f12 = name;
    CHECK (RTMM_HDR (g)->link == NULL && RTMM_HDR (((ECA_node *) g)->Eright)->link == NULL);
    CHECK (RTMM_HDR (((ECA_node *) g)->Eitems)->link == NULL);
    CHECK (RST3_get (h, 9) == VOIDREF);
    RTFM_close (h);
}

/* Plain files: item i of an INTEGER file at byte (i - 1) * 4, of a CHARACTER file at i - 1;
   an item past the end reads as the default, never as the last value read. */
static void test_plain_files (void) {
    FILE *f = fopen ("ints", "wb");
    fclose (f);
    INTEGER h = RTFM_open ("ints", "rw", 0);
    OBJREF  area = area_of (&ECD__i_zor_spec, 1);
    RT_file_connect (h, area);
    for (INTEGER i = 1; i <= 3; i++) {
        ((INTEGER *) store_of (area))[0] = 1000 * i + 1;
        RT_file_write_item (h, area, i);
    }
    CHECK (RT_file_count (h, area) == 3);
    RT_file_read_item (h, area, 2);
    CHECK (((INTEGER *) store_of (area))[0] == 2001);
    RT_file_read_item (h, area, 9);
    CHECK (((INTEGER *) store_of (area))[0] == 0);
    RT_file_close (h);
    unsigned char bytes[12];
    f = fopen ("ints", "rb");
    CHECK (fread (bytes, 1, 12, f) == 12);
    fclose (f);
    CHECK (bytes[8] == (3001 & 255) && bytes[9] == (3001 >> 8) && bytes[10] == 0);

    f = fopen ("chars", "wb");
    fputs ("hello", f);
    fclose (f);
    h = RTFM_open ("chars", "rw", 0);
    area = area_of (&ECD__c_zor_spec, 1);
    RT_file_connect (h, area);
    char range[8];
    memset (range, '?', sizeof range);
    RT_file_read_range (h, area, range, 4, 8); /* past the end: zero characters */
    CHECK (memcmp (range, "lo\0\0\0", 5) == 0);
    RT_file_write_range (h, area, "ZZ", 2, 3);
    CHECK (RT_file_count (h, area) == 5);
    RT_file_close (h);
    RT_file_close (0);
    char text[8] = {0};
    f = fopen ("chars", "rb");
    CHECK (fread (text, 1, 7, f) == 5);
    fclose (f);
    CHECK_TEXT (text, "hZZlo");

    /* an object file through the externals of class file */
    f = fopen ("items.db", "wb");
    fclose (f);
    h = RTFM_open ("items.db", "rw", 0);
    area = area_of (&ECD_zor_spec, 1);
    RT_file_connect (h, area);
    ((OBJREF *) store_of (area))[0] = RTC2_from_c (TEXT ("item two"));
    RT_file_write_item (h, area, 2);
    ((OBJREF *) store_of (area))[0] = VOIDREF;
    RT_file_read_item (h, area, 2);
    CHECK (strcmp ((char *) RTC2_c_text (((OBJREF *) store_of (area))[0]), "item two") == 0);
    CHECK (RT_file_count (h, area) == 2);
    RT_file_close (h);
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    fflush (stdout);
    pid_t pid = fork ();
    if (pid == 0) writer ();
    int status;
    CHECK (waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0);
    start (0);
    test_read_back ();
    test_store_again ();
    test_plain_files ();
    RTFM_close_all ();
    return check_result ();
}
