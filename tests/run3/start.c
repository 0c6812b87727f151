/* Start and end: exit statuses and the banner, a raise before any rescue entry exists, the
   exit hook, and signals: recorded, raised, held back during the library's critical sections,
   and never left blocked. */
#include <signal.h>
#include "runtime.h"
#include "classes.h"
#include "check.h"

/* Checks how a run ends and how signals turn into exceptions. The table in test_whole_runs starts
   each row in a child process that calls RT_start for itself, then compares exit status, standard
   output and the report in eiffel.err. What the root does in a child is passed through root_body,
   which E_make calls. Only after these runs does main start the library in its own process and
   test signals below an outermost rescue entry. */
#define BANNER                                                                                     \
    "\n************************************************\n"                                         \
    "*    System execution terminated abnormally    *\n"                                           \
    "* Error messages can be found in \"eiffel.err\". *\n"                                         \
    "************************************************\n\n"
#define END_LINE "\n------------ Optimized version - No History available --------------\n"

/* ====== Whole runs in the form of emain.c, each in a child process ====== */

static void (*root_body) (void);

void E_make (RTF *_cf, OBJREF _a0) {
    RTF _mf;
    (void) _a0;
    RTF_sl (0, (OBJREF *) 0, _cf);
    if (root_body != NULL) root_body ();
    RTF_return;
}

static void whole_run (void) {
    RT_start (0, NULL);
    exit (eiffel_run (&ECD_root));
}

static void raise_in_root (void) {
    RTC4_raise ((CHARACTER *) "root.make", (CHARACTER *) "failed", 10006, VOIDREF);
}

static void set_seven (void) { RT_set_exit_code (7); }

static int hook_runs;

/* The number makes a repeated call visible: a hook run twice would add "hook 2", so the expected
   "hook 1" also shows that a hook which raises is not entered again. */
static void counting_hook (void) { printf ("hook %d\n", ++hook_runs); }

static void raising_hook (void) {
    counting_hook ();
    RTC4_raise ((CHARACTER *) "hook", (CHARACTER *) "in hook", 1, VOIDREF);
}

/* If the first hook stayed in force, the run would end with the banner and status 255 instead of
   0. */
static void set_counting_hook (void) {
    RT_set_exit_hook (raising_hook); /* replaced by the second call */
    RT_set_exit_hook (counting_hook);
}

static void set_raising_hook (void) { RT_set_exit_hook (raising_hook); }

/* No RTC4_push comes first, so there is no entry to jump to: the raise itself has to write banner
   and report and end the child with 255. */
static void raise_before_any_entry (void) {
    RT_start (0, NULL);
    RTC4_raise ((CHARACTER *) "start-up", (CHARACTER *) "early", 10019, VOIDREF);
}

static void end_abnormally_keeping_seven (void) {
    RT_start (0, NULL);
    /* The code set here must win over the argument of RT_end: the table expects status 7, not 3,
       together with the banner but no report. */
    RT_set_exit_code (7);
    RT_end (3);
    exit (RT_exit_code);
}

static void test_whole_runs (void) {
    struct {
        void (*body) (void);
        void (*root) (void);
        int         status;
        const char *out;
        const char *report;
    } runs[] = {
            {whole_run, NULL, 0, "", NULL},
            {whole_run, set_seven, 7, "", NULL},
            {whole_run, raise_in_root, 255, BANNER,
             "Routine     : root.make\nText        : failed\n-- No exception object supplied --\n"
             "Explanation : check assertion violated\n" END_LINE},
            {whole_run, set_counting_hook, 0, "hook 1\n", NULL},
            {whole_run, set_raising_hook, 255, "hook 1\n" BANNER,
             "Routine     : hook\nText        : in hook\n-- No exception object supplied --\n"
             "Explanation : user defined exception\n" END_LINE},
            {raise_before_any_entry, NULL, 255, BANNER,
             "Routine     : start-up\nText        : early\n-- No exception object supplied --\n"
             "Explanation : internal error - cannot specify\n" END_LINE},
            {end_abnormally_keeping_seven, NULL, 7, BANNER, NULL},
    };
    for (size_t i = 0; i < sizeof runs / sizeof runs[0]; i++) {
        /* A report left by the row before would make the check for a missing eiffel.err fail. */
        remove ("eiffel.err");
        /* Must be set before the child starts, which takes over the value it has at that moment. */
        root_body = runs[i].root;
        CHECK (run_child (runs[i].body) == runs[i].status);
        CHECK_TEXT (file_text ("child.out"), runs[i].out);
        if (runs[i].report != NULL)
            CHECK_TEXT (file_text ("eiffel.err"), runs[i].report);
        else
            CHECK (file_text ("eiffel.err") == NULL);
    }
}

/* ====== Signals ====== */

static BOOLEAN blocked (int number) {
    sigset_t mask;
    /* With no new set given, the call changes nothing and only reads the current mask. */
    sigprocmask (SIG_BLOCK, NULL, &mask);
    return sigismember (&mask, number) == 1;
}

static BOOLEAN default_action (int number) {
    struct sigaction action;
    sigaction (number, NULL, &action);
    return action.sa_handler == SIG_DFL;
}

/* Sends the signal inside a rescue entry; true when it raised, with the expected report. */
static BOOLEAN raises (int number, const char *expected_report) {
    volatile BOOLEAN landed = false;
    RT_jmp_buf      *_env = RTC4_push ();
    /* setjmp gives 0 at first and nonzero when the exception jumps back. A signal that is merely
       recorded lets raise return, so landed stays false. */
    if (setjmp (_env) == 0)
        raise (number);
    else
        landed = true;
    /* Reached on both paths, so each push has its pop. */
    RTC4_pop ();
    if (landed) CHECK_TEXT (last_report (), expected_report);
    return landed;
}

static void test_signals (void) {
    const char *interrupt =
            "Routine     : Runtime signal handler\nText        : interrupt\n"
            "-- No exception object supplied --\nExplanation : interrupt signal\n" END_LINE;
    CHECK (default_action (SIGQUIT) && default_action (SIGHUP) && default_action (SIGPIPE));
    CHECK (RT_last_signal () == 0);

    CHECK (raises (SIGINT, interrupt));
    /* A signal is blocked while its handler runs, and leaving by a jump skips the return that
       would unblock it; the library has to do that itself. */
    CHECK (!blocked (SIGINT));
    CHECK (raises (SIGINT, interrupt)); /* the handler stays and the signal unblocked */
    CHECK (RT_last_signal () == 10037);
    CHECK (raises (SIGFPE,
                   "Routine     : Runtime signal handler\nText        : floating point exception\n"
                   "-- No exception object supplied --\nExplanation : floating point "
                   "exception\n" END_LINE));
    CHECK (!blocked (SIGFPE));
    CHECK (RT_last_signal () == 10039);

    /* From here the signal is recorded without raising. The last signal was 10039, so reading
       10037 afterwards proves that this one was noted. */
    RT_catch_signal (10037);
    CHECK (!raises (SIGINT, ""));
    CHECK (RT_last_signal () == 10037);
    RT_raise_on_signal (10037);
    CHECK (raises (SIGINT, interrupt));

    /* inside a critical section the raise waits for the section's end */
    volatile int stage = 0;
    RT_jmp_buf  *_env = RTC4_push ();
    /* The value of stage tells where the raise happened: 0 at once, 1 in the first release, 2 in
       the second, 3 not at all. It is volatile because it changes between setjmp and the jump
       back. */
    if (setjmp (_env) == 0) {
        RT_signal_hold ();
        RT_signal_hold ();
        raise (SIGINT);
        stage = 1;
        /* Two holds need two releases; this one leaves the section still held, so the signal must
           go on waiting. */
        RT_signal_release ();
        stage = 2;
        RT_signal_release ();
        stage = 3;
    }
    RTC4_pop ();
    CHECK (stage == 2);
    /* The jump leaves from within the release, yet the hold count and the pending signal must both
       be cleared by then. */
    CHECK (RT_signal_held == 0 && RT_signal_pending == 0);
}

int main (int argc, char **argv) {
    test_whole_runs ();
    RT_start (argc, argv);
    RT_jmp_buf *_env = RTC4_push ();
    /* Catches an exception that no inner entry took, so that the test fails with a message. */
    if (setjmp (_env)) {
        fprintf (stderr, "an exception reached the outermost entry\n");
        return 1;
    }
    test_signals ();
    RT_end (0);
    return check_result ();
}
