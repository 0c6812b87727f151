/* Numbers as text and back: the externals of class `format`.
   Widths are checked before they reach the C library; parsing is strict and never overflows. */

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "runtime.h"

static void refuse (const char *routine, const char *tag) {
    RTC4_raise ((const CHARACTER *) routine, (const CHARACTER *) tag, 10001, VOIDREF);
}

static int is_digit (char c) { return c >= '0' && c <= '9'; }

/* A printf field width: flags among "-+ #0", then digits, and, when `precision` allows it,
   "." and more digits. Anything else could make the C library read a further argument. */
static int is_field_spec (const char *w, int precision) {
    while (*w == '-' || *w == '+' || *w == ' ' || *w == '#' || *w == '0') w++;
    while (is_digit (*w)) w++;
    if (precision && *w == '.') {
        w++;
        while (is_digit (*w)) w++;
    }
    return *w == '\0';
}

/* "%" width conversion, built in a block of its own size. */
static char *build_format (const char *width, const char *conversion) {
    size_t n = strlen (width) + strlen (conversion) + 2;
    char  *f = OS_malloc ((INTEGER) n);

    snprintf (f, n, "%%%s%s", width, conversion);
    return f;
}

/* The text is measured first, so that no width or value can outgrow the result block. */
static OBJREF format_number (const char *routine, const CHARACTER *text_width,
                             const char *conversion, int is_int, INTEGER i, REAL r) {
    const char *width = text_width == NULL ? "" : (const char *) text_width;
    char       *f, *text;
    int         n;
    OBJREF      result;

    if (!is_field_spec (width, !is_int)) refuse (routine, "legal_format");
    f = build_format (width, conversion);
    n = is_int ? snprintf (NULL, 0, f, (int) i) : snprintf (NULL, 0, f, r);
    if (n <= 0 || n >= INT_MAX - 4) {
        OS_free (f);
        refuse (routine, "legal_format");
    }
    text = OS_malloc ((INTEGER) n + 1);
    if (is_int)
        snprintf (text, (size_t) n + 1, f, (int) i);
    else
        snprintf (text, (size_t) n + 1, f, r);
    OS_free (f);
    result = RTC2_from_c ((CHARACTER *) text);
    OS_free (text);
    return result;
}

OBJREF RT_format_i2s (CHARACTER *width, INTEGER n) {
    return format_number ("format.i2s", width, "d", 1, n, 0.0);
}

OBJREF RT_format_r2s (CHARACTER *width, REAL r) {
    return format_number ("format.r2s", width, "lf", 0, 0, r);
}

static const char *skip_blanks (const char *s) {
    while (*s == ' ' || *s == '\t') s++;
    return s;
}

/* Blanks, an optional "-" then an optional "+", decimal digits, blanks, the end. A text of
   blanks alone is 0; a sign without digits, trailing characters or a value outside INTEGER
   fail. Returns whether the text is a valid integer. */
BOOLEAN OS_parse_integer (const CHARACTER *text, INTEGER *value) {
    const char *s = text == NULL ? "" : (const char *) text;
    int         negative = 0, digits = 0;
    int64_t     v = 0;

    s = skip_blanks (s);
    if (*s == '\0') {
        *value = 0;
        return 1;
    }
    if (*s == '-') {
        negative = 1;
        s++;
    }
    if (*s == '+') s++;
    for (; is_digit (*s); s++, digits++) {
        v = v * 10 + (*s - '0');
        if (v > (int64_t) INT32_MAX + 1) return 0;
    }
    if (digits == 0 || *skip_blanks (s) != '\0') return 0;
    if (negative) v = -v;
    if (v > INT32_MAX) return 0;
    *value = (INTEGER) v;
    return 1;
}

/* Blanks, an optional "-" then an optional "+", digits, optionally "." and digits (at least
   one digit in all), optionally "e" or "E", an optional "-" and at least one digit, blanks,
   the end. A text of blanks alone is 0.0. The accepted characters are converted by strtod,
   which rounds correctly and handles any exponent at once; a result too large for REAL fails,
   one too small becomes 0 or a subnormal. */
BOOLEAN OS_parse_real (const CHARACTER *text, REAL *value) {
    const char *s = text == NULL ? "" : (const char *) text, *start, *p;
    char       *copy, *c;
    int         digits = 0, ok;
    double      v;

    s = skip_blanks (s);
    if (*s == '\0') {
        *value = 0.0;
        return 1;
    }
    start = s;
    p = s;
    if (*p == '-') p++;
    if (*p == '+') p++;
    for (; is_digit (*p); p++) digits++;
    if (*p == '.')
        for (p++; is_digit (*p); p++) digits++;
    if (digits == 0) return 0;
    if (*p == 'e' || *p == 'E') {
        p++;
        if (*p == '-') p++;
        if (!is_digit (*p)) return 0;
        while (is_digit (*p)) p++;
    }
    if (*skip_blanks (p) != '\0') return 0;
    /* strtod reads "-+1" as no number: drop a "+" that follows the "-". */
    copy = OS_malloc ((INTEGER) (p - start) + 1);
    c = copy;
    for (s = start; s < p; s++)
        if (*s != '+') *c++ = *s;
    *c = '\0';
    errno = 0;
    v = strtod (copy, NULL);
    ok = !(errno == ERANGE && isinf (v));
    OS_free (copy);
    if (ok) *value = v;
    return ok;
}

INTEGER RT_format_s2i (CHARACTER *text) {
    INTEGER v = 0;

    if (!OS_parse_integer (text, &v)) refuse ("format.s2i", "valid_integer_string");
    return v;
}

REAL RT_format_s2r (CHARACTER *text) {
    REAL v = 0.0;

    if (!OS_parse_real (text, &v)) refuse ("format.s2r", "valid_real_string");
    return v;
}
