/* The run-time configuration file: its name, the files that are ignored, and a good one that
   sets the threshold, the handle limit, the page-cache size and the collection switch. */
#include "library_classes.h"

static void write_rcb (const char *name, size_t size, int32_t magic, int32_t threshold,
                       int32_t handles, int32_t cache_kb, int32_t collect) {
    unsigned char bytes[140] = {0};
    int32_t       values[][2] = {
                  {0, magic}, {28, threshold}, {29, handles}, {30, cache_kb}, {31, collect}};
    FILE  *f = fopen (name, "wb");
    size_t k;
    int    b;

    for (k = 0; k < 5; k++)
        for (b = 0; b < 4; b++)
            bytes[4 * values[k][0] + b] = (unsigned char) ((uint32_t) values[k][1] >> (8 * b));
    fwrite (bytes, 1, size, f);
    fclose (f);
}

/* Whether making garbage past the threshold sets off a collection. */
static int collects (void) {
    uint16_t epoch = RTMM_epoch;
    int      k;

    for (k = 0; k < 100000 && RTMM_epoch == epoch; k++) RTC6_create (k);
    return RTMM_epoch != epoch;
}

static size_t threshold;

static void tests (void) {
    static char *renamed[] = {"/some.dir/prog.v2.exe", NULL};
    static RTF   root = {0};

    RTMM_collection_on (); /* as the start leaves it, for the switch below */
    RTMM_set_root (&root); /* RTMM_run found no file: nothing changed */
    CHECK (RTMM_threshold == threshold && RTFM_handle_limit == 12 && RTCM_page_limit == 128);

    RT_set_arguments (1, renamed);
    write_rcb ("prog.rcb", 131, 823, 50000, 20, 512, 0);
    RT_read_rcb ();
    CHECK (RTMM_threshold == threshold && RTFM_handle_limit == 12 && RTCM_page_limit == 128);
    write_rcb ("prog.rcb", 132, 824, 50000, 20, 512, 0);
    RT_read_rcb ();
    CHECK (RTMM_threshold == threshold && RTFM_handle_limit == 12 && RTCM_page_limit == 128);

    write_rcb ("prog.rcb", 132, 823, 50000, 20, 512, 0);
    RT_read_rcb ();
    CHECK (RTMM_threshold == 50000 && RTFM_handle_limit == 20 && RTCM_page_limit == 256);
    CHECK (!collects ());
    /* Values at their limits are not taken; the switch always is. */
    write_rcb ("prog.rcb", 140, 823, 10000, 5, 2, 1);
    RT_read_rcb ();
    CHECK (RTMM_threshold == 50000 && RTFM_handle_limit == 20 && RTCM_page_limit == 256);
    CHECK (collects ());
    RTMM_set_root (NULL);
}

int main (int argc, char **argv) {
    threshold = RTMM_threshold;
    return run_library_tests (argc, argv, NULL, tests);
}
