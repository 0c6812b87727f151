/* except.c: exceptions. The rescue stack of jump buffers, the report that every raise
   writes to "eiffel.err", and the long jump to the innermost rescue entry. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include "runtime.h"

#define ENTRIES_STEP 32 /* rescue entries per block; blocks never move, so taken entries stay put */
#define RESERVE_SIZE 8192 /* kept back so that an out-of-memory report can still be written */
#define TAG_SIZE     64
#define ROUTINE_SIZE 128

INTEGER EFrec;

static jmp_buf **entry_blocks;
static INTEGER   block_count;
static INTEGER   depth;
static OBJREF    exception_object;

static char    report_path[4096];
static BOOLEAN report_opened;
static FILE   *report;
static void   *reserve;

static const char *const explanations[] = {
        "interrupt",
        "precondition violation",
        "postcondition violation",
        "class invariant violated",
        "loop variant negative or non-decreasing",
        "loop invariant violated",
        "check assertion violated",
        "invalid value in inspect instruction",
        "no more memory",
        "featurecall on void target",
        "value out of range in math routine",
        "math routine has singularity at given value",
        "arithmetic overflow",
        "arithmetic underflow",
        "total loss of precision in math routine",
        "partial loss of precision in math routine",
        "arithmetic error - cannot specify",
        "signal received",
        "attempt to free a NULL pointer",
        "internal error - cannot specify",
        "permission denied in cluster/file operation",
        "invalid path",
        "an interrupt has occured during a system call",
        "physical I/O error - cannot specify",
        "drive not ready",
        "invalid file handle",
        "path does not specify a directory",
        "path does specify a directory",
        "file has become too large (ULIMIT)",
        "no more space on device",
        "I/O error - cannot specify",
        "file operation with invalid hook",
        "void assigned to expanded (?=)",
        "expanded target has different type (?=)",
        "class does not belong to this program",
        "routine has been removed by dead-code optimizer",
        "hangup signal",
        "interrupt signal",
        "quit signal",
        "floating point exception",
        "illegal argument to system call",
        "broken pipe",
        "alarm signal",
        "signal : cannot specify",
        "system validity error",
};

#define FIRST_CODE 10000
#define LAST_CODE  (FIRST_CODE + (INTEGER) (sizeof explanations / sizeof explanations[0]) - 1)

const CHARACTER *RTC4_explanation (INTEGER code) {
    return (const CHARACTER *) (code >= FIRST_CODE && code <= LAST_CODE ? explanations[code - FIRST_CODE]
                                                                        : "user defined exception");
}

/* ====== Set-up ====== */

/* The report goes to "eiffel.err" in the directory that is current at start-up. */
void RTC4_init (void) {
    reserve = malloc (RESERVE_SIZE);
    char cwd[sizeof report_path - 16];
    if (getcwd (cwd, sizeof cwd) != NULL)
        snprintf (report_path, sizeof report_path, "%s/eiffel.err",
                  strcmp (cwd, "/") == 0 ? "" : cwd);
}

void RTC4_end (void) {
    if (report_opened && report != NULL && report != stderr) {
        RT_signal_hold ();
        fclose (report);
        report = NULL;
        RT_signal_release ();
    }
}

void RTC4_free_reserve (void) {
    free (reserve);
    reserve = NULL;
}

/* ====== Rescue stack ====== */

static jmp_buf *entry (INTEGER i) { return &entry_blocks[i / ENTRIES_STEP][i % ENTRIES_STEP]; }

RT_jmp_buf *RTC4_push (void) {
    if (entry_blocks == NULL) {
        exception_object = VOIDREF;
        RTMM_protect (&exception_object, 1);
    }
    if (depth == block_count * ENTRIES_STEP) {
        entry_blocks = OS_realloc (entry_blocks, (size_t) (block_count + 1) * sizeof (jmp_buf *));
        entry_blocks[block_count] = OS_malloc (ENTRIES_STEP * sizeof (jmp_buf));
        block_count++;
    }
    return *entry (depth++);
}

void RTC4_pop (void) {
    if (depth > 0) depth--;
}

void RTC4_fail (void) {
    if (depth > 0) longjmp (*entry (depth - 1), 1);
}

void RTsjp (char *local) { (void) local; }

/* ====== Report ====== */

static void put (const char *text) {
    fputs (text, report);
    fflush (report);
}

static void copy_cut (char *buffer, size_t size, const CHARACTER *text) {
    buffer[0] = '\0';
    if (text != NULL) {
        strncpy (buffer, (const char *) text, size - 1);
        buffer[size - 1] = '\0';
    }
}

/* A generic expansion's name, "_" + code letters + "_" + class name, loses its prefix. */
static const char *base_class_name (const char *name) {
    if (name[0] == '_' && name[1] != '\0') {
        const char *second = strchr (name + 1, '_');
        if (second != NULL) return second + 1;
    }
    return name;
}

static void put_object_line (OBJREF object) {
    if (object == NULL || object == VOIDREF) {
        put ("-- No exception object supplied --\n");
        return;
    }
    const char *name = ECDP (object)->f12;
    put ("Object type : ");
    put (base_class_name (name));
    CHARACTER *text = strcmp (name, "string") == 0 ? RTC2_c_text (object) : NULL;
    if (text != NULL) {
        put ("<");
        put ((const char *) text);
        put (">");
    }
    put ("\n");
}

static void open_report (void) {
    report_opened = true;
    report = fopen (report_path[0] != '\0' ? report_path : "eiffel.err", "w");
    if (report == NULL) report = stderr;
}

void RTC4_report (const CHARACTER *routine, const CHARACTER *tag, INTEGER code, OBJREF object) {
    char tag_text[TAG_SIZE], routine_text[ROUTINE_SIZE];
    copy_cut (tag_text, sizeof tag_text, tag);
    copy_cut (routine_text, sizeof routine_text, routine);
    RT_signal_hold ();
    if (!report_opened) open_report ();
    if (report == NULL) report = stderr;
    put ("Routine     : ");
    put (routine_text);
    put ("\n");
    put ("Text        : ");
    put (tag_text);
    put ("\n");
    put_object_line (object);
    put ("Explanation : ");
    put ((const char *) RTC4_explanation (code));
    put ("\n");
    put ("\n------------ Optimized version - No History available --------------\n");
    RT_signal_release ();
}

/* ====== Raise ====== */

/* Without a rescue entry (before the start-up has pushed one) the program ends here. */
static void end_without_entry (void) {
    static BOOLEAN ending;
    if (!ending) {
        ending = true;
        RT_end (-1);
    } else
        RTC4_end ();
    exit (255);
}

/* The texts and code of the last raise, cut as in its report: the compiler's bridge turns
   the raise into an exception of its own after the jump. */
static char    last_routine[ROUTINE_SIZE], last_tag[TAG_SIZE];
static INTEGER last_code;

const CHARACTER *RTC4_last_routine (void) { return (const CHARACTER *) last_routine; }
const CHARACTER *RTC4_last_tag (void) { return (const CHARACTER *) last_tag; }
INTEGER          RTC4_last_code (void) { return last_code; }

/* A stack overflow's report, then the end that an exception reaching the outermost rescue
   entry has: the rescue clauses between would have no stack to run on. Called by the fault
   handler on a stack of its own. */
void RTC4_end_on_overflow (const CHARACTER *routine) {
    copy_cut (last_routine, sizeof last_routine, routine);
    copy_cut (last_tag, sizeof last_tag, (const CHARACTER *) "stack overflow");
    last_code = 10008;
    exception_object = VOIDREF;
    RT_signal_hold ();
    RTC4_report (routine, (const CHARACTER *) "stack overflow", 10008, VOIDREF);
    RT_signal_held = 0;
    if (depth == 0) end_without_entry ();
    depth = 1;
    longjmp (*entry (0), 1);
}

void RTC4_raise (const CHARACTER *routine, const CHARACTER *tag, INTEGER code, OBJREF object) {
    copy_cut (last_routine, sizeof last_routine, routine);
    copy_cut (last_tag, sizeof last_tag, tag);
    last_code = code;
    exception_object = object != NULL ? object : VOIDREF;
    RT_signal_hold ();
    RTC4_report (routine, tag, code, object);
    RT_signal_held =
            0; /* the jump leaves every critical section; a recorded signal waits for the next */
    if (depth == 0) end_without_entry ();
    longjmp (*entry (depth - 1), 1);
}
