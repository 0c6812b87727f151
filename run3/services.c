/* Services for library classes: program arguments, start time and the run-time
   configuration file. */

#include <time.h>
#include "runtime.h"

static time_t start_time;
static int    argument_count;
static char **argument_vector;

void RT_timer_init (void)
{
    start_time = time (NULL);
}

void RT_set_arguments (int argc, char **argv)
{
    argument_count = argc - 1;
    argument_vector = argv;
}

/* The configuration file is not read yet: the collector keeps its defaults. */
void RT_read_rcb (void)
{
}
