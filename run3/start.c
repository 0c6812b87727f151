/* start.c: start and end of a program, its exit status and exit hook, and the signal
   handlers that turn operating-system signals into exceptions or record them. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include "runtime.h"

INTEGER RT_exit_code;
static void (*exit_hook) (void);

volatile sig_atomic_t        RT_signal_held;
volatile sig_atomic_t        RT_signal_pending;
static volatile sig_atomic_t last_signal;

/* ====== Start and end ====== */

void RT_start (int argc, char **argv) {
    RT_timer_init ();
    RTMM_init ();
    RTC4_init ();
    RT_signal_init ();
    RT_set_arguments (argc, argv);
}

void RT_end (INTEGER code) {
    if (code != 0) {
        RT_signal_hold ();
        fputs ("\n************************************************\n"
               "*    System execution terminated abnormally    *\n"
               "* Error messages can be found in \"eiffel.err\". *\n"
               "************************************************\n\n",
               stdout);
        fflush (stdout);
        RT_signal_release ();
        if (RT_exit_code == 0) RT_exit_code = -1;
    }
    void (*hook) (void) = exit_hook;
    exit_hook = NULL; /* cleared first: a hook that raises is not run again */
    if (hook != NULL) hook ();
    RTC4_end ();
}

void RT_set_exit_code (INTEGER code) { RT_exit_code = code; }

void RT_set_exit_hook (void (*hook) (void)) { exit_hook = hook; }

void RT_null (RTF *cf, OBJREF current) {
    (void) cf;
    (void) current;
}

/* ====== Signals ======
   Only the interrupt and floating-point signals are handled; every other signal keeps the
   system's default. */

typedef struct signal_kind {
    int         number;
    INTEGER     code;
    const char *text;
} signal_kind;

static const signal_kind handled[] = {
        {SIGINT, 10037, "interrupt"},
        {SIGFPE, 10039, "floating point exception"},
};

#define HANDLED_COUNT ((int) (sizeof handled / sizeof handled[0]))

static const signal_kind *kind_of_signal (int number) {
    static const signal_kind unknown = {0, 10043, "cannot specify"};
    for (int i = 0; i < HANDLED_COUNT; i++)
        if (handled[i].number == number) return &handled[i];
    return &unknown;
}

static int signal_of_code (INTEGER code) {
    for (int i = 0; i < HANDLED_COUNT; i++)
        if (handled[i].code == code) return handled[i].number;
    return 0;
}

static void raise_signal (int number) {
    const signal_kind *k = kind_of_signal (number);
    RTC4_raise ((const CHARACTER *) "Runtime signal handler", (const CHARACTER *) k->text, k->code,
                VOIDREF);
}

static void raising_handler (int number) {
    last_signal = kind_of_signal (number)->code;
    if (RT_signal_held > 0)
        RT_signal_pending = number;
    else
        raise_signal (number);
}

static void recording_handler (int number) { last_signal = kind_of_signal (number)->code; }

void RT_signal_deliver (void) {
    int number = RT_signal_pending;
    RT_signal_pending = 0;
    if (number != 0) raise_signal (number);
}

/* SA_NODEFER keeps the signal unblocked while its handler runs, so a handler left by a long
   jump leaves nothing blocked. */
static void install (INTEGER code, void (*handler) (int)) {
    int number = signal_of_code (code);
    if (number == 0) return;
    struct sigaction action;
    memset (&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_NODEFER | SA_RESTART;
    sigaction (number, &action, NULL);
}

void RT_signal_init (void) {
    for (INTEGER code = 10036; code <= 10042; code++) RT_raise_on_signal (code);
}

void RT_catch_signal (INTEGER code) { install (code, recording_handler); }

void RT_raise_on_signal (INTEGER code) { install (code, raising_handler); }

INTEGER RT_last_signal (void) { return last_signal; }
