/* Services for library classes: the start time and elapsed time, program arguments and
   environment values. */

#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "runtime.h"

static struct timespec start_time;
static int             argument_count;
static char          **argument_vector;

/* The work buffer of RT_program_name and RT_getenv: it grows to the longest text it held, and
   the next call overwrites it. */
static CHARACTER *work_buffer = NULL;
static size_t     work_capacity = 0;

/* Elapsed time is measured on the monotonic clock: it counts while the program waits and
   never jumps with the calendar. */
void RT_timer_init (void) { clock_gettime (CLOCK_MONOTONIC, &start_time); }

INTEGER RT_elapsed_ms (void) {
    struct timespec now;
    int64_t         ms;

    clock_gettime (CLOCK_MONOTONIC, &now);
    ms = ((int64_t) now.tv_sec - start_time.tv_sec) * 1000 +
            (now.tv_nsec - start_time.tv_nsec) / 1000000;
    return (INTEGER) ms;
}

void RT_set_arguments (int argc, char **argv) {
    argument_count = argc - 1;
    argument_vector = argv;
}

INTEGER RT_argument_count (void) { return argument_count; }

/* Argument i, 0 being the program; an index outside 0..count is refused. */
OBJREF RT_argument (INTEGER i) {
    if (i < 0 || i > argument_count || argument_vector == NULL)
        RTC4_raise ((const CHARACTER *) "environment.argument", (const CHARACTER *) "valid_index",
                    10001, VOIDREF);
    return RTC2_from_c ((CHARACTER *) argument_vector[i]);
}

static CHARACTER *into_work_buffer (const char *text) {
    size_t n = strlen (text) + 1;

    if (n > work_capacity) {
        work_buffer = OS_realloc (work_buffer, n);
        work_capacity = n;
    }
    memcpy (work_buffer, text, n);
    return work_buffer;
}

CHARACTER *RT_program_name (void) {
    return into_work_buffer (argument_vector != NULL && argument_count >= 0 ? argument_vector[0]
                                                                            : "");
}

CHARACTER *RT_getenv (CHARACTER *name) {
    const char *value = name == NULL ? NULL : getenv ((const char *) name);

    return value == NULL ? NULL : into_work_buffer (value);
}

OBJREF RT_getenv_string (CHARACTER *name) { return RTC2_from_c (RT_getenv (name)); }
