/* What the tests of files and the file system share: checks that count failures, running a
   statement under a rescue entry to see whether it raises, and the report it left. */
#ifndef FILE_CHECKS_H
#define FILE_CHECKS_H

#include "library_classes.h"

#define CHECK_TEXT(actual, expected)                                                               \
    do {                                                                                           \
        const char *a_ = (const char *) (actual), *e_ = (expected);                                \
        if (a_ == NULL || strcmp (a_, e_) != 0) {                                                  \
            failures++;                                                                            \
            fprintf (stderr, "%s:%d: failed: got \"%s\", expected \"%s\"\n", __FILE__, __LINE__,   \
                     a_ ? a_ : "(null)", e_);                                                      \
        }                                                                                          \
    } while (0)

static inline int check_result (void) {
    if (failures == 0) printf ("all checks passed\n");
    return failures == 0 ? 0 : 1;
}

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

/* The rest of the line that begins with the label in the last report ("Text        : "). */
static inline const char *report_field (const char *label) {
    static char value[256];
    const char *r = last_report ();
    const char *p = r ? strstr (r, label) : NULL;
    if (p == NULL) return "";
    p += strlen (label);
    size_t n = strcspn (p, "\n");
    if (n >= sizeof value) n = sizeof value - 1;
    memcpy (value, p, n);
    value[n] = '\0';
    return value;
}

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

#endif
