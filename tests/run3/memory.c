/* Object memory: size classes, survival of everything reachable from the frame chain and
   the protected ranges, reuse and freeing of dead blocks, reused blocks handed out zero,
   memory given back to the system, when collections run, the epoch restart, the class-name
   table, the OS_alloc family, new objects kept alive while their initialiser or creation
   hook allocates, and the chain cut after a raise out of a hook. */
#include <stdint.h>
#include <stdio.h>
#include <sys/resource.h>
#include <unistd.h>
#include "runtime.h"
#include "classes.h"
#include "check.h"

static OBJREF new_cell (INTEGER value) {
    OBJREF c = RTMM_create (&ECD_cell);
    ((ECA_cell *) c)->Evalue = value;
    return c;
}

static void make_garbage (INTEGER count) {
    for (INTEGER i = 0; i < count; i++) new_cell (-1);
}

/* ====== Size classes ====== */

static void test_size_classes (void) {
    CHECK (ECD_cell.f4 == ECD_pair.f4);
    CHECK (EECD_cell.f4 == ECD_cell.f4);
    CHECK (ECD_noattr.f4 != ECD_cell.f4);
    CHECK (ECD_blob.f4 != ECD_cell.f4);
    CHECK (ECD_empty.f4 != ECD_noattr.f4);
    OBJREF e = RTMM_create (&ECD_empty); /* never_called would abort */
    CHECK (ECTYPE (e) == 8 && RTMM_HDR (e)->epoch == RTMM_epoch && RTMM_HDR (e)->link == NULL);
    OBJREF x = RTMM_create (&EECD_cell);
    CHECK (ECTYPE (x) == 5 && ECNR (x) == 2 && ECDP (x) == &EECD_cell);
    CHECK (((ECA_cell *) x)->Enext == VOIDREF && ((ECA_cell *) x)->Evalue == 0);
}

/* ====== Survival and reuse ====== */

static OBJREF kept[50];

static BOOLEAN all_intact (OBJREF list) {
    INTEGER n = 0;
    for (OBJREF c = list; c != VOIDREF; c = ((ECA_cell *) c)->Enext)
        if (ECTYPE (c) != 4 || ((ECA_cell *) c)->Evalue != ++n) return false;
    if (n != 100) return false;
    for (INTEGER k = 0; k < 50; k++) {
        ECA_pair *p = kept[k];
        if (ECTYPE (kept[k]) != 6 || p->Eright != VOIDREF || ECTYPE (p->Eleft) != 4 ||
            ((ECA_cell *) p->Eleft)->Evalue != 1000 + k)
            return false;
    }
    return true;
}

static void test_survival (RTF *_cf) {
    OBJREF _o[2];
    RTF    _mf;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);

    for (INTEGER k = 0; k < 50; k++) kept[k] = VOIDREF;
    RTMM_protect (kept, 50);
    for (INTEGER i = 1; i <= 100; i++) { /* the list holds 1..100 from its head */
        _o[1] = new_cell (101 - i);
        ((ECA_cell *) _o[1])->Enext = _o[0];
        _o[0] = _o[1];
    }
    for (INTEGER k = 0; k < 50; k++) {
        kept[k] = RTMM_create (&ECD_pair);
        ((ECA_pair *) kept[k])->Eleft = new_cell (1000 + k);
    }
    RTMM_threshold = 0;
    BOOLEAN restarted = false, intact = true;
    for (INTEGER round = 0; round < 450; round++) {
        uint16_t epoch = RTMM_epoch;
        make_garbage (1000);
        RTMM_collect ();
        restarted = restarted || RTMM_epoch < epoch;
        intact = intact && all_intact (_o[0]);
    }
    CHECK (restarted);
    CHECK (intact);

    /* an unreachable block is handed out again */
    _o[1] = new_cell (-2);
    char *dead = _o[1];
    _o[1] = VOIDREF;
    RTMM_collect ();
    BOOLEAN reused = false;
    for (INTEGER i = 0; i < 200000 && !reused; i++) reused = (char *) new_cell (-1) == dead;
    CHECK (reused);
    CHECK (all_intact (_o[0]));
    RTF_return;
}

/* ====== Chunks ====== */

static void test_chunk_freed (void) {
    RTMM_threshold = SIZE_MAX;
    size_t before = RTMM_chunk_bytes;
    for (INTEGER i = 0; i < 160; i++) /* ten chunks of 16 blocks */
        RTMM_create (&ECD_blob);
    size_t chunk = (RTMM_chunk_bytes - before) / 10;
    CHECK (chunk == 32 + 16 * (sizeof (ECA_blob) + 16));
    RTMM_collect ();
    RTMM_create (&ECD_blob); /* sweeps the ten dead chunks, makes one */
    CHECK (RTMM_chunk_bytes == before + chunk);
}

/* A block is handed out zero however it comes back: from the free blocks of a chunk that
   kept a live block, from a chunk found empty, and from the pages of a segment that emptied. */
static void test_reused_blocks_zero (RTF *_cf) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    RTMM_threshold = SIZE_MAX;
    for (INTEGER i = 0; i < 20000; i++) { /* 4 MB, the last block but 7 kept */
        OBJREF b = RTMM_create (&ECD_blob);
        memset (b, 0xab, sizeof (ECA_blob));
        if (i == 20000 - 8) _o[0] = b;
    }
    RTMM_collect ();
    BOOLEAN zero = true;
    for (INTEGER i = 0; i < 20000; i++) {
        const unsigned char *b = RTMM_create (&ECD_blob);
        for (size_t k = 0; k < sizeof (ECA_blob); k++) zero = zero && b[k] == 0;
    }
    CHECK (zero);
    CHECK (*(unsigned char *) _o[0] == 0xab);
    RTF_return;
}

/* The process's resident kilobytes. */
static long resident_kib (void) {
    long  size = 0, resident = 0;
    FILE *f = fopen ("/proc/self/statm", "r");
    if (f == NULL) return -1;
    if (fscanf (f, "%ld %ld", &size, &resident) != 2) resident = -1;
    fclose (f);
    return resident * (sysconf (_SC_PAGESIZE) / 1024);
}

/* 40 MB of cells die: once a sweep finds their chunks empty, far more than the live size is
   idle and goes back to the system; the heap that is built again afterwards works. */
static void test_memory_given_back (RTF *_cf) {
    OBJREF _o[2];
    RTF    _mf;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);
    RTMM_threshold = SIZE_MAX;
    for (INTEGER round = 0; round < 2; round++) {
        for (INTEGER i = 1; i <= 1250000; i++) {
            _o[1] = new_cell (i);
            ((ECA_cell *) _o[1])->Enext = _o[0];
            _o[0] = _o[1];
        }
        long full = resident_kib ();
        _o[0] = _o[1] = VOIDREF;
        RTMM_collect ();
        new_cell (0); /* sweeps the cells */
        CHECK (resident_kib () < full - 16000);
    }
    for (INTEGER i = 1; i <= 1000; i++) {
        _o[1] = new_cell (i);
        ((ECA_cell *) _o[1])->Enext = _o[0];
        _o[0] = _o[1];
    }
    make_garbage (100000);
    RTMM_collect ();
    INTEGER n = 1000;
    for (OBJREF c = _o[0]; c != VOIDREF && n > 0; c = ((ECA_cell *) c)->Enext, n--)
        CHECK (ECTYPE (c) == 4 && ((ECA_cell *) c)->Evalue == n);
    CHECK (n == 0);
    RTF_return;
}

/* A list of 200,000 cells (6.4 MB of blocks) built, dropped and built again: with the ratio
   rule alone the heap grew by twice the list before a sweep found the dropped one dead; it
   stays within 1.5 times the recent live size and the slack. */
static void test_large_set_rebuilt (RTF *_cf) {
    OBJREF _o[2];
    RTF    _mf;
    size_t start = RTMM_chunk_bytes, peak = 0;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);
    RTMM_threshold = 300000;
    for (INTEGER round = 0; round < 6; round++) {
        _o[0] = VOIDREF;
        for (INTEGER i = 1; i <= 200000; i++) {
            _o[1] = new_cell (i);
            ((ECA_cell *) _o[1])->Enext = _o[0];
            _o[0] = _o[1];
            if (RTMM_chunk_bytes > peak) peak = RTMM_chunk_bytes;
        }
    }
    CHECK (peak < start + 3 * 200000 * sizeof (ECA_cell));
    RTF_return;
}

/* ====== When collections run ====== */

static void test_no_collection (void) {
    uint16_t epoch = RTMM_epoch;
    RTMM_threshold = 0;
    RTMM_stop = 1;
    make_garbage (50000);
    CHECK (!RTMM_collect ());
    CHECK (RTMM_epoch == epoch);
    RTMM_stop = 0;

    RTMM_threshold = SIZE_MAX;
    make_garbage (50000);
    CHECK (RTMM_epoch == epoch);

    RTMM_threshold = 0;
    RTMM_collection_off ();
    make_garbage (50000);
    CHECK (RTMM_epoch == epoch);
    RTMM_collection_on ();
    make_garbage (50000);
    CHECK (RTMM_epoch != epoch);
}

static OBJREF held[64];

/* Makes dead blobs whose chunks add up to the heap as it stands, more than a collection can
   have found live, so that the pacing rule lets the next collection run. */
static void allocate_past_pacing (void) {
    size_t heap = RTMM_chunk_bytes + RT_area_bytes;
    RTMM_threshold = SIZE_MAX;
    RTMM_create (&ECD_blob); /* sweeps the blobs if a sweep is pending */
    size_t from = RTMM_chunk_bytes;
    while (RTMM_chunk_bytes < from + heap) RTMM_create (&ECD_blob);
}

/* A size class found mostly live at its last sweep is not collected for while the heap stays
   within 1.5 times the recent live size (a large list found live, then dropped) and the
   slack; one found mostly dead is, once the pacing rule allows. */
static void test_ratio (RTF *_cf) {
    OBJREF _o[2];
    RTF    _mf;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);
    RTMM_threshold = SIZE_MAX;
    for (INTEGER i = 1; i <= 400000; i++) {
        _o[1] = new_cell (i);
        ((ECA_cell *) _o[1])->Enext = _o[0];
        _o[0] = _o[1];
    }
    RTMM_collect ();
    _o[0] = _o[1] = VOIDREF;
    RTMM_collect ();
    new_cell (0); /* sweeps the cells */
    for (INTEGER i = 0; i < 64; i++) held[i] = VOIDREF;
    RTMM_protect (held, 64);
    for (INTEGER i = 0; i < 32; i++) /* two full chunks */
        held[i] = RTMM_create (&ECD_noattr);
    RTMM_collect ();
    uint16_t epoch = RTMM_epoch;
    allocate_past_pacing ();
    RTMM_threshold = 0;
    held[32] = RTMM_create (&ECD_noattr); /* sweep: 32 of 32 live, ratio 1: a new chunk */
    CHECK (RTMM_epoch == epoch);

    RTMM_threshold = SIZE_MAX;
    for (INTEGER i = 0; i < 15; i++) /* the rest of the third chunk */
        RTMM_create (&ECD_noattr);
    for (INTEGER i = 1; i <= 32; i++) held[i] = VOIDREF;
    RTMM_collect ();
    epoch = RTMM_epoch;
    RTMM_create (&ECD_noattr); /* sweep: 1 of 16 live */
    allocate_past_pacing ();
    RTMM_threshold = 0;
    for (INTEGER i = 0; i < 16 && RTMM_epoch == epoch; i++) RTMM_create (&ECD_noattr);
    CHECK (RTMM_epoch == (uint16_t) (epoch % 200 + 1));
    RTF_return;
}

/* The epoch runs 1..200; the collection that restarts it sweeps every size class at once. */
static void test_epoch_restart (void) {
    RTMM_threshold = SIZE_MAX;
    while (RTMM_epoch != 200) RTMM_collect ();
    make_garbage (1000);
    size_t before = RTMM_chunk_bytes;
    RTMM_collect ();
    CHECK (RTMM_epoch == 1);
    CHECK (RTMM_chunk_bytes < before); /* swept at once: dead chunks went back */
    make_garbage (1000);
    before = RTMM_chunk_bytes;
    RTMM_collect ();
    CHECK (RTMM_epoch == 2);
    CHECK (RTMM_chunk_bytes == before); /* swept lazily, later */
}

/* ====== Reference storage areas ====== */

static void test_reference_area (RTF *_cf) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);

    _o[0] = RTMM_create (&ECD_zor_spec);
    ECA_zor_spec *a = _o[0];
    OBJREF       *elements = RTMM_storage_new (3 * sizeof (OBJREF));
    for (INTEGER i = 0; i < 3; i++) elements[i] = VOIDREF;
    a->Estore = elements;
    a->Ecount = 3;
    for (INTEGER i = 0; i < 3; i++) elements[i] = new_cell (500 + i);
    a->Eexchg = new_cell (-5); /* the exchange slot keeps nothing alive */
    OBJREF exchanged = a->Eexchg;
    for (INTEGER round = 0; round < 5; round++) {
        make_garbage (5000);
        RTMM_collect ();
    }
    for (INTEGER i = 0; i < 3; i++)
        CHECK (ECTYPE (elements[i]) == 4 && ((ECA_cell *) elements[i])->Evalue == 500 + i);
    CHECK (RTMM_HDR (exchanged)->epoch != RTMM_epoch);

    size_t area_bytes = RT_area_bytes;
    _o[0] = VOIDREF;
    RTMM_collect ();
    for (INTEGER i = 0; i < 16; i++) /* the area's size class runs dry and is swept */
        RTMM_create (&ECD_zor_spec);
    CHECK (RT_area_bytes == area_bytes - 3 * sizeof (OBJREF));
    RTF_return;
}

/* ====== Class names ====== */

static void test_class_by_name (void) {
    CHECK (RTMM_class_by_name ("pair", 0) == &ECD_pair);
    CHECK (RTMM_class_by_name ("_io_sorted_table", 1) == &ECD__io_sorted_table);
    CHECK (RTMM_class_by_name ("zzz", 0) == NULL);
    CHECK (RTMM_class_by_name ("none", 0) == NULL);
    RT_jmp_buf *_env = RTC4_push ();
    if (setjmp (_env) == 0) {
        RTMM_class_by_name ("zzz", 1);
        CHECK (!"raised");
    } else {
        RTC4_pop ();
        CHECK_TEXT (last_report (),
                    "Routine     : File I/O\n"
                    "Text        : zzz\n"
                    "-- No exception object supplied --\n"
                    "Explanation : class does not belong to this program\n"
                    "\n------------ Optimized version - No History available --------------\n");
    }
}

/* ====== The OS_alloc family ====== */

static void test_os_alloc (void) {
    char *p = OS_alloc (0);
    memset (p, 'x', 8);
    OS_free (p);
    p = OS_realloc (NULL, 10);
    for (int i = 0; i < 10; i++) CHECK (p[i] == 0);
    memcpy (p, "abcdefghi", 10);
    p = OS_realloc (p, 100000);
    CHECK (strcmp (p, "abcdefghi") == 0);
    OS_free (p);
    OS_free (NULL);
    p = OS_malloc (3);
    memset (p, 'y', 8);

    static const size_t oversized[] = {1000000001u, 2000000000u, SIZE_MAX, (size_t) -8};
    for (int call = 0; call < 3; call++)
        for (size_t i = 0; i < sizeof oversized / sizeof oversized[0]; i++) {
            volatile char *result = NULL;
            RT_jmp_buf    *_env = RTC4_push ();
            if (setjmp (_env) == 0) {
                result = call == 0  ? OS_alloc (oversized[i])
                        : call == 1 ? OS_malloc (oversized[i])
                                    : OS_realloc (p, oversized[i]);
                CHECK (!"raised");
            } else {
                RTC4_pop ();
                CHECK (result == NULL);
                CHECK_TEXT (
                        last_report (),
                        "Routine     : OS_alloc / OS_realloc\n"
                        "Text        : Requested memory block is bigger than 64 Kbytes\n"
                        "-- No exception object supplied --\n"
                        "Explanation : user defined exception\n"
                        "\n------------ Optimized version - No History available --------------\n");
            }
        }
    OS_free (p);
}

#ifndef __SANITIZE_ADDRESS__
/* A request that the C library refuses raises "Out of memory", whether it comes through
   OS_alloc or through a new chunk; nothing returns null. Run in a child whose address space
   is limited; not under AddressSanitizer, which reserves far more address space. */
static BOOLEAN out_of_memory_reported (void) {
    struct rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit (RLIMIT_AS, &unlimited);
    return strstr (last_report (), "Text        : Out of memory\n") != NULL &&
            strstr (last_report (), "Routine     : OS_alloc / OS_realloc\n") != NULL;
}

static void allocate_past_limit (void) {
    struct rlimit limit = {(rlim_t) 1 << 28, RLIM_INFINITY};
    setrlimit (RLIMIT_AS, &limit);
    RT_jmp_buf *_env = RTC4_push ();
    if (setjmp (_env) == 0) exit (OS_alloc (900000000) != NULL ? 10 : 11);
    RTC4_pop ();
    if (!out_of_memory_reported ()) exit (12);
    setrlimit (RLIMIT_AS, &limit);
    _env = RTC4_push ();
    if (setjmp (_env) == 0) {
        RTMM_stop = 1;
        for (;;)
            if (RTMM_create (&ECD_blob) == NULL) exit (13);
    }
    RTC4_pop ();
    exit (out_of_memory_reported () ? 0 : 14);
}

#endif

static void test_refused_request (void) {
#ifndef __SANITIZE_ADDRESS__
    CHECK (run_child (allocate_past_limit) == 0);
#endif
}

/* ====== New objects while their initialiser or creation hook allocates ====== */

static OBJREF  outer_made;
static BOOLEAN outer_marked, hook_saw_marks;

static void collect_in_initialiser (OBJREF obj) {
    outer_made = obj;
    RTMM_collect ();
    outer_marked = RTMM_HDR (obj)->epoch == RTMM_epoch;
}

static void allocate_in_hook (RTF *_cf, OBJREF _a0) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    _o[0] = new_cell (77);
    RTMM_collect ();
    hook_saw_marks = RTMM_HDR (_o[0])->epoch == RTMM_epoch && RTMM_HDR (_a0)->epoch == RTMM_epoch &&
            RTMM_HDR (outer_made)->epoch == RTMM_epoch;
    ((ECA_part *) _a0)->Eitem = _o[0];
    RTF_return;
}

static void check_outer (OBJREF x) {
    CHECK (outer_marked && hook_saw_marks);
    ECA_part *inner = ((ECA_outer *) x)->Einner;
    CHECK (ECTYPE (inner) == 17 && inner->Emade == 1);
    CHECK (ECTYPE (inner->Eitem) == 4 && ((ECA_cell *) inner->Eitem)->Evalue == 77);
}

static void test_new_object_held (RTF *_cf) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    outer_marked = hook_saw_marks = false;
    _o[0] = RTMM_create (&ECD_outer);
    CHECK (_mf.link == NULL);
    check_outer (_o[0]);
    for (INTEGER round = 0; round < 3; round++) {
        make_garbage (5000);
        RTMM_collect ();
    }
    check_outer (_o[0]);
    RTF_return;
}

/* ====== A raise out of a creation hook, rescued with no frame of its own ======
   The compiler's bridge takes its rescue entry with no frame: after the jump it cuts the
   chain where the chain ended when it took the entry. The stack that the held frame and the
   hook's frame lay on is then written over, so a collection that still walked them would
   follow junk. */

static void raise_in_hook (RTF *_cf, OBJREF _a0) {
    OBJREF _o[1];
    RTF    _mf;
    (void) _a0;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    _o[0] = new_cell (88);
    RT_raise_c ("make", "hook fails", 0, VOIDREF);
}

__attribute__ ((noinline)) static BOOLEAN raised_in_bridge_form (void) {
    RTF        *last = RTMM_last_frame ();
    RT_jmp_buf *entry = RTC4_push ();
    if (setjmp (entry) == 0) {
        RTMM_create (&EECD_part);
        RTC4_pop ();
        return false;
    }
    RTC4_pop ();
    RTMM_cut_frames (last);
    return true;
}

__attribute__ ((noinline)) static void scribble_stack (void) {
    volatile unsigned char junk[1 << 16];
    for (size_t i = 0; i < sizeof junk; i++) junk[i] = 0x5a;
}

static void check_rescued_without_frame (void) {
    void (*making) (RTF *, OBJREF) = part_making;
    part_making = raise_in_hook;
    RTF *last = RTMM_last_frame ();
    CHECK (raised_in_bridge_form ());
    CHECK (RTMM_last_frame () == last);
    CHECK (last == NULL || last->link == NULL);
    CHECK (strstr (last_report (), "Text        : hook fails\n") != NULL);
    scribble_stack ();
    RTMM_collect ();
    part_making = making;
}

static void test_raise_rescued_without_frame (RTF *_cf) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    _o[0] = new_cell (99);
    check_rescued_without_frame ();
    make_garbage (5000);
    RTMM_collect ();
    CHECK (ECTYPE (_o[0]) == 4 && ((ECA_cell *) _o[0])->Evalue == 99);
    RTF_return;
}

/* ====== Start-up, as in emain.c ====== */

void E_make (RTF *_cf, OBJREF _a0) {
    RTF _mf;
    (void) _a0;
    CHECK (_cf->link == NULL);
    RTMM_collect (); /* the start-up frame names itself as its caller: the chain still ends */
    RTF_sl (0, (OBJREF *) 0, _cf);
    test_size_classes ();
    test_survival (&_mf);
    test_chunk_freed ();
    test_reused_blocks_zero (&_mf);
    test_memory_given_back (&_mf);
    test_large_set_rebuilt (&_mf);
    test_no_collection ();
    test_ratio (&_mf);
    test_epoch_restart ();
    test_reference_area (&_mf);
    test_class_by_name ();
    test_os_alloc ();
    test_refused_request ();
    test_new_object_held (&_mf);
    test_raise_rescued_without_frame (&_mf);
    RTF_return;
}

/* Before the root frame exists: an object made while its initialiser and hook collect, and
   a raise out of a hook. */
static void before_root_frame (void) {
    outer_initialising = collect_in_initialiser;
    part_making = allocate_in_hook;
    RTMM_threshold = 0;
    check_outer (RTMM_create (&ECD_outer));
    check_rescued_without_frame ();
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    before_root = before_root_frame;
    int result = eiffel_run (&ECD_root);
    return result != 0 ? result : check_result ();
}
