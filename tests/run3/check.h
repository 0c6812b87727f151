/* check.h: what the run3 test programs share: a check that counts failures, the reading of
   "eiffel.err", and running a piece of a test in a child process to see how it ends. */
#ifndef CHECK_H
#define CHECK_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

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
        const char *a_ = (actual), *e_ = (expected);                                               \
        if (a_ == NULL || strcmp (a_, e_) != 0) {                                                  \
            check_failures++;                                                                      \
            fprintf (stderr, "%s:%d: CHECK failed:\n--- got\n%s\n--- expected\n%s\n", __FILE__,    \
                     __LINE__, a_ ? a_ : "(null)", e_);                                            \
        }                                                                                          \
    } while (0)

static int check_result (void) {
    if (check_failures == 0) printf ("all checks passed\n");
    return check_failures == 0 ? 0 : 1;
}

/* The whole of a file, or NULL when it does not exist; the buffer is overwritten by the next call. */
static inline const char *file_text (const char *path) {
    static char buffer[1 << 16];
    FILE       *f = fopen (path, "r");
    if (f == NULL) return NULL;
    size_t n = fread (buffer, 1, sizeof buffer - 1, f);
    fclose (f);
    buffer[n] = '\0';
    return buffer;
}

/* The text of the last report in "eiffel.err": from its last "Routine     : " line on. */
static inline const char *last_report (void) {
    const char *all = file_text ("eiffel.err");
    const char *last = NULL;
    for (const char *p = all; p != NULL && (p = strstr (p, "Routine     : ")) != NULL; p++)
        last = p;
    return last;
}

static inline int report_count (void) {
    int         n = 0;
    const char *all = file_text ("eiffel.err");
    for (const char *p = all; p != NULL && (p = strstr (p, "Routine     : ")) != NULL; p++) n++;
    return n;
}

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
