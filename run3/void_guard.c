/* void_guard.c: Void's object on memory that can be neither read nor written. A call bound
   statically on a Void target runs on Void's object: its first access to an attribute faults
   before anything is read or written, and the fault becomes the "featurecall on void target"
   exception. The header in front of the object stays readable and writable (the type word is
   read by selectors, the epoch written by the collector). A fault in the stack's reach, below
   the frame that set the guard up, is a stack overflow: it is reported, naming the routine
   that debug code entered last, and ends the program. Any other fault keeps the action it had
   before. */
#define _GNU_SOURCE
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include "runtime.h"

/* The guarded bytes behind the header: more than the attributes of any object. */
#define GUARD_SIZE ((size_t) 1 << 20)
/* The handler runs on a stack of its own, so that a stack overflow still reaches it. */
#define HANDLER_STACK_SIZE ((size_t) 64 * 1024)

/* Below the stack's limit lies a gap that the system keeps free; one without a limit is
   taken to reach this far. */
#define STACK_GAP       ((size_t) 1 << 20)
#define UNLIMITED_STACK ((size_t) 1 << 30)

static char            *guard_start, *guard_end;
static char            *stack_top, *stack_bottom;
static struct sigaction previous_segv, previous_bus;

const char *RT_routine_entered;

static void note_stack (void) {
    struct rlimit limit;
    size_t        reach = UNLIMITED_STACK;

    if (getrlimit (RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < UNLIMITED_STACK)
        reach = (size_t) limit.rlim_cur;
    stack_top = __builtin_frame_address (0);
    stack_bottom = (size_t) stack_top > reach + STACK_GAP ? stack_top - reach - STACK_GAP : NULL;
}

static void on_fault (int number, siginfo_t *info, void *context) {
    char *address = info->si_addr;

    (void) context;
    if (address >= guard_start && address < guard_end && RT_signal_held == 0)
        RT_raise_c ("Runtime signal handler", "", 10009, VOIDREF);
    /* the start-up's frame is named "main", no routine's name lacks the class */
    if (address < stack_top && address >= stack_bottom) {
        const char *routine = RT_routine_entered;
        RTC4_end_on_overflow ((const CHARACTER *) (routine != NULL && strchr (routine, '.') != NULL
                                                           ? routine
                                                           : "Runtime signal handler"));
    }
    /* Not a call on Void, or inside the library's own critical section: the access runs again
       on return, under the action the signal had before. */
    sigaction (number, number == SIGSEGV ? &previous_segv : &previous_bus, NULL);
}

/* An alternate stack is set up only when none is: a sanitizer may have one of its own. */
static void give_handler_stack (void) {
    stack_t current, own;

    if (sigaltstack (NULL, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    own.ss_sp = malloc (HANDLER_STACK_SIZE);
    own.ss_size = HANDLER_STACK_SIZE;
    own.ss_flags = 0;
    if (own.ss_sp != NULL) sigaltstack (&own, NULL);
}

/* SA_NODEFER leaves the signal unblocked while the handler runs, so the long jump of a raise
   leaves nothing blocked. */
static void install (int number, struct sigaction *previous) {
    struct sigaction action;

    memset (&action, 0, sizeof action);
    action.sa_sigaction = on_fault;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigaction (number, &action, previous);
}

void *RT_void_guard (size_t header) {
    size_t page = (size_t) sysconf (_SC_PAGESIZE);
    char  *base = mmap (NULL, page + GUARD_SIZE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (base == MAP_FAILED || mprotect (base, page, PROT_READ | PROT_WRITE) != 0)
        RT_raise_c ("OS_alloc / OS_realloc", "Out of memory", 0, VOIDREF);
    guard_start = base + page;
    guard_end = guard_start + GUARD_SIZE;
    note_stack ();
    give_handler_stack ();
    install (SIGSEGV, &previous_segv);
    install (SIGBUS, &previous_bus);
    return guard_start - header;
}
