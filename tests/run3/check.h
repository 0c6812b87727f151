/* check.h: what the run3 test programs share to check: a check that counts failures and the
   program's result from the count, the reading of "eiffel.err", statements run under a rescue
   entry to see whether and how they raise, and running a piece of a test in a child process to
   see how it ends. */
#ifndef CHECK_H
#define CHECK_H

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include "eiffel.h"

static int check_failures;

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            check_failures++;                                                                      \
            fprintf (stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #cond);              \
        }                                                                                          \
    } while (0)

#define CHECK_TEXT(actual, expected)                                                               \
    do {                                                                                           \
        const char *a_ = (const char *) (actual), *e_ = (expected);                                \
        if (a_ == NULL || strcmp (a_, e_) != 0) {                                                  \
            check_failures++;                                                                      \
            fprintf (stderr, "%s:%d: CHECK failed:\n--- got\n%s\n--- expected\n%s\n", __FILE__,    \
                     __LINE__, a_ ? a_ : "(null)", e_);                                            \
        }                                                                                          \
    } while (0)

/* The program's exit status: 0 when every check passed. */
static inline int check_result (void) {
    if (check_failures == 0) printf ("all checks passed\n");
    return check_failures == 0 ? 0 : 1;
}

/* ====== Files and reports ====== */

/* The whole of a file (up to size - 1 bytes) in buffer, or NULL when it does not exist. */
static inline char *read_text (const char *path, char *buffer, size_t size) {
    FILE *f = fopen (path, "r");
    if (f == NULL) return NULL;
    size_t n = fread (buffer, 1, size - 1, f);
    fclose (f);
    buffer[n] = '\0';
    return buffer;
}

/* The whole of a file, or NULL when it does not exist; the buffer is overwritten by the next call. */
static inline const char *file_text (const char *path) {
    static char buffer[1 << 16];
    return read_text (path, buffer, sizeof buffer);
}

/* The text of the last report in "eiffel.err", from its last "Routine     : " line on; the
   whole file when it holds no report, "" when there is none. */
static inline const char *last_report (void) {
    static char text[1 << 16];
    const char *all = read_text ("eiffel.err", text, sizeof text);
    const char *last = all != NULL ? all : "";
    for (const char *p = last; (p = strstr (p, "Routine     : ")) != NULL; p++) last = p;
    return last;
}

static inline int report_count (void) {
    int         n = 0;
    const char *all = file_text ("eiffel.err");
    for (const char *p = all; p != NULL && (p = strstr (p, "Routine     : ")) != NULL; p++) n++;
    return n;
}

/* The rest of the line that begins with the label in the last report ("Text        : "). */
static inline const char *report_field (const char *label) {
    static char value[256];
    const char *p = strstr (last_report (), label);
    if (p == NULL) return "";
    p += strlen (label);
    size_t n = strcspn (p, "\n");
    if (n >= sizeof value) n = sizeof value - 1;
    memcpy (value, p, n);
    value[n] = '\0';
    return value;
}

/* ====== Raises ====== */

/* Sets the int lvalue flag to 1 when the statement raised, else 0. */
#define RAISES(flag, stmt)                                                                         \
    do {                                                                                           \
        RT_jmp_buf *e_ = RTC4_push ();                                                             \
        if (setjmp (e_) == 0) {                                                                    \
            stmt;                                                                                  \
            RTC4_pop ();                                                                           \
            (flag) = 0;                                                                            \
        } else {                                                                                   \
            RTC4_pop ();                                                                           \
            (flag) = 1;                                                                            \
        }                                                                                          \
    } while (0)

/* Checks that the statement raises with the routine and tag texts given. */
#define CHECK_RAISES(stmt, routine, tag)                                                           \
    do {                                                                                           \
        volatile int r_ = 0;                                                                       \
        RAISES (r_, stmt);                                                                         \
        if (!r_) {                                                                                 \
            check_failures++;                                                                      \
            fprintf (stderr, "%s:%d: did not raise: %s\n", __FILE__, __LINE__, #stmt);             \
        } else {                                                                                   \
            CHECK_TEXT (report_field ("Routine     : "), (routine));                               \
            CHECK_TEXT (report_field ("Text        : "), (tag));                                   \
        }                                                                                          \
    } while (0)

/* Checks that the statement raises with the tag and the explanation text. */
#define CHECK_EXPLAINED(stmt, tag, explanation)                                                    \
    do {                                                                                           \
        volatile int r_ = 0;                                                                       \
        RAISES (r_, stmt);                                                                         \
        CHECK (r_);                                                                                \
        if (r_) {                                                                                  \
            CHECK_TEXT (report_field ("Text        : "), (tag));                                   \
            CHECK_TEXT (report_field ("Explanation : "), (explanation));                           \
        }                                                                                          \
    } while (0)

/* ====== Child processes ====== */

/* Runs body in a child whose standard output goes to the file "child.out"; the result is
   the child's exit status, or -1 when it did not exit normally. */
static inline int run_child (void (*body) (void)) {
    fflush (stdout);
    pid_t pid = fork ();
    if (pid == 0) {
        if (freopen ("child.out", "w", stdout) == NULL) _exit (100);
        body ();
        fflush (stdout);
        _exit (101);
    }
    int status;
    if (pid < 0 || waitpid (pid, &status, 0) != pid || !WIFEXITED (status)) return -1;
    return WEXITSTATUS (status);
}

#endif
