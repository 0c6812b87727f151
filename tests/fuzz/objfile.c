/* Fuzz target of the object-file reader: any bytes as an object file. Connecting, reading
   every record, retrieving every graph and copying the file compactly must end normally or
   in an exception, never read or write outside a buffer. */
#include "library_classes.h"

static int started;

static void start(void) {
    static char *argv[] = {"fuzz_objfile", NULL};
    RT_start(1, argv);
    set_up_library();
    RTMM_run();
    started = 1;
}

/* Runs the step in a rescue entry of its own; an exception ends the step, nothing else. */
static void guarded(void (*step)(INTEGER), INTEGER handle) {
    INTEGER stop = RTMM_stop;
    RT_jmp_buf *env = RTC4_push();
    if (setjmp(env) == 0) step(handle);
    RTC4_pop();
    RTMM_stop = stop;
}

static void read_all(INTEGER h) {
    static unsigned char bytes[4096];
    RTFM_connect_object_file(h);
    INTEGER last = RTFM_size(h) < 64 ? RTFM_size(h) : 64;
    for (INTEGER key = 0; key <= last; key++) {
        RST3_reader r;
        if (RST3_open_record(&r, h, key))
            while (r.at < r.length) {
                INTEGER n = r.length - r.at < (INTEGER)sizeof bytes ? r.length - r.at : (INTEGER)sizeof bytes;
                RST3_read(&r, bytes, n);
            }
    }
    for (INTEGER id = 2; id < 40; id++) RST3_class_name(h, id);
}

static void get_all(INTEGER h) {
    INTEGER last = RTFM_size(h) < 64 ? RTFM_size(h) : 64;
    for (INTEGER key = 0; key <= last; key++) RST3_get(h, key);
}

static void compact_all(INTEGER h) {
    FILE *f = fopen("fuzz_copy.db", "wb");
    fclose(f);
    INTEGER copy = RTFM_open("fuzz_copy.db", "rw", 1);
    RTFM_connect_object_file(copy);
    RST3_live_bytes(h);
    RST3_copy_compact(h, copy);
}

static void close_all(INTEGER h) {
    (void)h;
    RTFM_close_all();
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!started) start();
    FILE *f = fopen("fuzz.db", "wb");
    fwrite(data, 1, size, f);
    fclose(f);
    INTEGER h = RTFM_open("fuzz.db", "r", 0);
    guarded(read_all, h);
    if (RTFM_object_header(h) != NULL) guarded(get_all, h);
    if (RTFM_object_header(h) != NULL) guarded(compact_all, h);
    guarded(close_all, h);
    return 0;
}
