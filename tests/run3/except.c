/* Exceptions: the report that a raise writes, landing in the innermost rescue entry, retry,
   passing an exception on, nesting past the first block of entries, the collector hold-off
   restored by a rescue, the report file's life across runs, and a stack overflow. */
#include <signal.h>
#include "runtime.h"
#include "classes.h"
#include "check.h"

#define END_LINE "\n------------ Optimized version - No History available --------------\n"

/* ====== Report lines ====== */

static char long_text[256];

static const char *repeated (char c, int n) {
    memset (long_text, c, (size_t) n);
    long_text[n] = '\0';
    return long_text;
}

static void test_report_lines (RTF *_cf) {
    OBJREF _o[2];
    RTF    _mf;
    _o[0] = _o[1] = VOIDREF;
    RTF_sl (2, _o, _cf);

    OBJREF table = RTMM_create (&ECD__io_sorted_table);
    OBJREF s = new_string ("abc", &_mf);
    _o[1] = table;
    struct {
        const char *routine, *tag;
        INTEGER     code;
        OBJREF      object;
        const char *expected;
    } cases[] = {
            {"a.f", "tag", 10001, VOIDREF,
             "Routine     : a.f\nText        : tag\n-- No exception object supplied --\n"
             "Explanation : precondition violation\n" END_LINE},
            {"a.f", NULL, 10000, table,
             "Routine     : a.f\nText        : \nObject type : sorted_table\nExplanation : "
             "interrupt\n" END_LINE},
            {NULL, "t", 10044, s,
             "Routine     : \nText        : t\nObject type : string<abc>\nExplanation : system "
             "validity error\n" END_LINE},
            {"r", "t", 10045, VOIDREF,
             "Routine     : r\nText        : t\n-- No exception object supplied --\n"
             "Explanation : user defined exception\n" END_LINE},
            {"r", "t", 0, RTMM_create (&EECD_cell),
             "Routine     : r\nText        : t\nObject type : cell\nExplanation : user defined "
             "exception\n" END_LINE},
            {"r", "t", 9999, RTMM_create (&ECD_root),
             "Routine     : r\nText        : t\nObject type : root\nExplanation : user defined "
             "exception\n" END_LINE},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        RTC4_report ((const CHARACTER *) cases[i].routine, (const CHARACTER *) cases[i].tag,
                     cases[i].code, cases[i].object);
        CHECK_TEXT (last_report (), cases[i].expected);
    }

    char expected[1024];
    char routine[201];
    strcpy (routine, repeated ('r', 200));
    RTC4_report ((const CHARACTER *) routine, (const CHARACTER *) repeated ('t', 100), 10003,
                 VOIDREF);
    snprintf (expected, sizeof expected,
              "Routine     : %.127s\nText        : %.63s\n-- No exception object supplied --\n"
              "Explanation : class invariant violated\n" END_LINE,
              routine, repeated ('t', 100));
    CHECK_TEXT (last_report (), expected);
    RTF_return;
}

/* ====== Landing, retry, passing on ====== */

#define NESTING 40

static INTEGER landed[NESTING + 1];
static INTEGER landings;

/* level n calls level n + 1 up to NESTING, which raises; each level's rescue records its
   landing and passes the exception on, except level 1, which retries without the raise. */
INTEGER E_nest (RTF *_cf, OBJREF _a0, INTEGER _a1, BOOLEAN _a2) {
    INTEGER     _i0;
    BOOLEAN     _b0;
    RT_jmp_buf *_env;
    RTF         _mf;

    _i0 = 0;
    _b0 = _a2;
    RTF_sl (0, (OBJREF *) 0, _cf);

    RTsjp ((char *) (&_i0));
    RTsjp ((char *) (&_b0));

start:
    _env = RTC4_push ();
    RTF_sg;
    RTF_sr;

    if (setjmp (_env)) goto rescue;

    if (_a1 < NESTING)
        _i0 = E_nest (&_mf, _a0, _a1 + 1, _b0) + 1;
    else if (_b0)
        RTC4_raise ((CHARACTER *) "nest", (CHARACTER *) "deep", 77, VOIDREF);
    else
        _i0 = 1;
    RTF_return;
    RTC4_pop ();
    return _i0;

rescue:
    RTC4_pop ();
    RTF_restore;
    landed[landings++] = _a1;
    if (_a1 == 1) {
        _b0 = false;
        goto start;
    }
    RTF_return;
    RTC4_fail ();
    return _i0;
}

static void test_nesting (RTF *_cf) {
    landings = 0;
    CHECK (E_nest (_cf, VOIDREF, 1, true) == NESTING);
    CHECK (landings == NESTING);
    for (INTEGER i = 0; i < landings; i++) CHECK (landed[i] == NESTING - i);
    CHECK_TEXT (last_report (),
                "Routine     : nest\nText        : deep\n-- No exception object supplied --\n"
                "Explanation : user defined exception\n" END_LINE);
}

/* A rescue restores RTMM_stop and EFrec as they were at the rescue entry and cuts the
   callee frames. */
void E_callee (RTF *_cf, OBJREF _a0) {
    OBJREF _o[1];
    RTF    _mf;
    _o[0] = VOIDREF;
    RTF_sl (1, _o, _cf);
    RTMM_stop += 5;
    ++EFrec; /* as a failing precondition routine leaves them */
    RTC4_raise ((CHARACTER *) "callee", (CHARACTER *) "t", 1, _a0);
}

static void test_rescue_restores (RTF *_cf) {
    RT_jmp_buf *_env;
    RTF         _mf;
    RTF_sl (0, (OBJREF *) 0, _cf);
    RTMM_stop = 2;
    EFrec = 1;
    _env = RTC4_push ();
    RTF_sg;
    if (setjmp (_env)) goto rescue;
    E_callee (&_mf, VOIDREF);
    CHECK (!"raised");
rescue:
    RTC4_pop ();
    CHECK (_mf.link != NULL);
    RTF_restore;
    CHECK (RTMM_stop == 2 && EFrec == 1 && _mf.link == NULL);
    RTMM_stop = 0;
    EFrec = 0;
    RTF_return;
}

/* ====== The report file across runs ====== */

static void run_without_raise (void) {
    RT_start (0, NULL);
    RT_end (0);
    exit (RT_exit_code);
}

static void run_with_two_raises (void) {
    RT_start (0, NULL);
    for (int i = 0; i < 2; i++) {
        RT_jmp_buf *_env = RTC4_push ();
        if (setjmp (_env) == 0)
            RTC4_raise ((CHARACTER *) "run", (CHARACTER *) "twice", 10009, VOIDREF);
        RTC4_pop ();
    }
    RT_end (0);
    exit (RT_exit_code);
}

/* A program without class string still reports its objects. */
static void report_without_string_class (void) {
    RT_start (0, NULL);
    ST1 ((INTEGER) 0);
    RTMM_run ();
    RTC4_report ((CHARACTER *) "r", (CHARACTER *) "t", 1, RTMM_create (&ECD_root));
    RT_end (0);
    exit (RT_exit_code);
}

/* Each call one level deeper, with a frame the compiler cannot fold away. */
static int descend (volatile int n) {
    volatile char room[256];
    if (n < 0) return 0;
    room[n % 256] = (char) n;
    return descend (n + 1) + room[0];
}

/* A stack overflow under a rescue entry deeper than the outermost: the report, and the end of
   an exception that reaches the outermost entry (its rescue code ends with status 255). */
static void overflow_in (const char *routine) {
    RT_start (0, NULL);
    RT_jmp_buf *outermost = RTC4_push ();
    if (setjmp (outermost)) {
        RT_end (-1);
        exit (255);
    }
    RT_jmp_buf *inner = RTC4_push ();
    if (setjmp (inner)) exit (1); /* a rescue clause that must not run */
    RT_routine_entered = routine;
    exit (descend (0));
}

static void overflow_named (void) { overflow_in ("cell.value"); }
static void overflow_unnamed (void) { overflow_in ("main"); }

/* A fault outside the stack's reach and the guard keeps the action it had. */
static void wild_fault (void) {
    RT_start (0, NULL);
    int *volatile wild = (int *) (intptr_t) 16;
    exit (*wild);
}

static void test_stack_overflow (void) {
    CHECK (run_child (overflow_named) == 255);
    CHECK_TEXT (file_text ("eiffel.err"), "Routine     : cell.value\nText        : stack overflow\n"
                                          "-- No exception object supplied --\n"
                                          "Explanation : no more memory\n" END_LINE);
    CHECK (run_child (overflow_unnamed) == 255);
    CHECK_TEXT (report_field ("Routine     : "), "Runtime signal handler");
    fflush (stdout);
    pid_t pid = fork ();
    if (pid == 0) wild_fault ();
    int status;
    /* the system's action ends it by the signal; a sanitizer's handler, with a status of its own */
    CHECK (waitpid (pid, &status, 0) == pid &&
           (WIFSIGNALED (status) ? WTERMSIG (status) == SIGSEGV
                                 : WEXITSTATUS (status) != 0 && WEXITSTATUS (status) != 255));
}

static void test_report_file (void) {
    FILE *f = fopen ("eiffel.err", "w");
    fputs ("old report\n", f);
    fclose (f);
    CHECK (run_child (run_without_raise) == 0);
    CHECK_TEXT (file_text ("eiffel.err"), "old report\n");
    CHECK (run_child (run_with_two_raises) == 0);
    const char *one = "Routine     : run\nText        : twice\n-- No exception object supplied --\n"
                      "Explanation : featurecall on void target\n" END_LINE;
    char        both[1024];
    snprintf (both, sizeof both, "%s%s", one, one);
    CHECK_TEXT (file_text ("eiffel.err"), both);

    CHECK (run_child (report_without_string_class) == 0);
    CHECK_TEXT (file_text ("eiffel.err"),
                "Routine     : r\nText        : t\nObject type : root\nExplanation : user defined "
                "exception\n" END_LINE);
}

/* ====== Start-up, as in emain.c ====== */

void E_make (RTF *_cf, OBJREF _a0) {
    RTF _mf;
    (void) _a0;
    RTF_sl (0, (OBJREF *) 0, _cf);
    test_report_lines (&_mf);
    test_nesting (&_mf);
    test_rescue_restores (&_mf);
    RTF_return;
}

int main (int argc, char **argv) {
    test_report_file ();
    test_stack_overflow ();
    RT_start (argc, argv);
    RTC4_pop ();
    RTC4_fail (); /* with no rescue entry, both return */
    int result = eiffel_run (&ECD_root);
    return result != 0 ? result : check_result ();
}
