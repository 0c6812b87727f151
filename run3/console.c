/* Console lines: standard input read a line at a time, standard output and standard error
   written and flushed at once. */

#include <stdio.h>
#include <string.h>
#include "runtime.h"

/* A line of standard input holds at most 127 characters; the rest of a longer line stays for
   the next read. */
#define LINE_SIZE 128

static CHARACTER input_line[LINE_SIZE];
static BOOLEAN   line_was_read = false;

CHARACTER *RT_line_separator (void) { return (CHARACTER *) "\n"; }

/* The line end that follows a line of exactly 127 characters belongs to that line. */
static void take_line_end (char last) {
    int c = getc (stdin);

    if (last != '\r' && c == '\r') c = getc (stdin);
    if (c != '\n' && c != EOF) ungetc (c, stdin);
}

/* Reads into the line buffer and cuts the line at its first carriage return or line feed;
   reading past the end of input gives an empty line. */
void RT_read_line (void) {
    char  *line = (char *) input_line;
    size_t n;

    RT_signal_hold ();
    if (fgets (line, LINE_SIZE, stdin) == NULL) line[0] = '\0';
    n = strlen (line);
    if (n == LINE_SIZE - 1 && line[n - 1] != '\n') take_line_end (line[n - 1]);
    RT_signal_release ();
    line[strcspn (line, "\r\n")] = '\0';
}

void RT_read_input (void) {
    RT_read_line ();
    line_was_read = true;
}

OBJREF RT_last_input (void) { return RTC2_from_c (line_was_read ? input_line : (CHARACTER *) ""); }

static void put_on (FILE *stream, const CHARACTER *text) {
    RT_signal_hold ();
    fputs ((const char *) text, stream);
    fflush (stream);
    RT_signal_release ();
}

void RT_put_stdout (CHARACTER *text) { put_on (stdout, text); }

void RT_put_stderr (CHARACTER *text) { put_on (stderr, text); }

void RT_put (CHARACTER *text, INTEGER flag) { put_on (flag == 1 ? stderr : stdout, text); }

void RT_put_text (CHARACTER *text, INTEGER flag) {
    if (text != NULL) RT_put (text, flag);
}

void RT_put_integer (INTEGER n, INTEGER flag) {
    char text[16];

    snprintf (text, sizeof text, "%d", (int) n);
    RT_put ((CHARACTER *) text, flag);
}

void RT_put_newline (INTEGER flag) { RT_put (RT_line_separator (), flag); }
