/* The object file: header of a new file, records under keys with zero-run compression,
   the B-tree key index, the class table, and damaged files refused with an exception. */
#include "library_classes.h"

#include <unistd.h>

static INTEGER open_object_file (const char *path, BOOLEAN fresh) {
    if (fresh) {
        FILE *f = fopen (path, "wb");
        fclose (f);
    }
    INTEGER h = RTFM_open (path, "rw", 0);
    RTFM_connect_object_file (h);
    return h;
}

static long disk_size (const char *path) {
    FILE *f = fopen (path, "rb");
    fseek (f, 0, SEEK_END);
    long n = ftell (f);
    fclose (f);
    return n;
}

static INTEGER word_at (const char *path, long offset) {
    unsigned char b[4] = {0};
    FILE         *f = fopen (path, "rb");
    fseek (f, offset, SEEK_SET);
    CHECK (fread (b, 1, 4, f) == 4);
    fclose (f);
    return (INTEGER) (b[0] | b[1] << 8 | b[2] << 16 | (uint32_t) b[3] << 24);
}

static void patch (const char *path, long offset, const void *bytes, size_t n) {
    FILE *f = fopen (path, "r+b");
    fseek (f, offset, SEEK_SET);
    fwrite (bytes, 1, n, f);
    fclose (f);
}

static void patch_word (const char *path, long offset, INTEGER v) {
    unsigned char b[4] = {(unsigned char) v, (unsigned char) (v >> 8), (unsigned char) (v >> 16),
                          (unsigned char) (v >> 24)};
    patch (path, offset, b, 4);
}

/* A record of the given length: the head, then the bytes made by the fill rule. */
static unsigned char *record_of (INTEGER length, int zeros, unsigned char seed) {
    unsigned char *r = calloc ((size_t) length, 1);
    r[0] = 1;
    for (INTEGER i = RST3_HEAD; i < length; i++)
        r[i] = zeros ? ((i - RST3_HEAD) % 600 < 500 ? 0 : seed)
                     : (unsigned char) (seed + i % 251 + 1);
    return r;
}

/* The record under the key, read whole into a buffer that the next call reuses; its length
   in *length. */
static unsigned char *read_record (INTEGER h, INTEGER key, INTEGER *length) {
    static unsigned char *b;
    RST3_reader           r;
    if (!RST3_open_record (&r, h, key)) return NULL;
    b = realloc (b, (size_t) r.length);
    memset (b, 0, RST3_HEAD);
    RST3_read (&r, b + RST3_HEAD, r.length - RST3_HEAD);
    *length = r.length;
    b[0] = (unsigned char) r.objects;
    return b;
}

static void test_new_file (void) {
    INTEGER h = open_object_file ("new.db", 1);
    RTFM_close (h);
    CHECK (disk_size ("new.db") == 256);
    CHECK (word_at ("new.db", 51) == 0);         /* root */
    CHECK (word_at ("new.db", 51 + 156) == 1);   /* class-id counter */
    CHECK (word_at ("new.db", 51 + 160) == 256); /* end of used space */
    CHECK (word_at ("new.db", 51 + 168) == 17137);
    h = open_object_file ("new.db", 0);
    CHECK (RST3_lookup_key (h, 1) == 0);
    CHECK (RTFM_size (h) == 0);
    RTFM_close (h);
}

static void test_records (void) {
    INTEGER        h = open_object_file ("records.db", 1), length;
    unsigned char *zeros = record_of (1000, 1, 7), *plain = record_of (3000, 0, 1);
    RST3_put_record (h, 5, zeros, 1000);
    RST3_put_record (h, 6, plain, 3000);
    CHECK (RST3_lookup_key (h, 5) < 0); /* compressed */
    CHECK (RST3_lookup_key (h, 6) > 0); /* packing would not shorten it */
    long    before = RTFM_file_size (h);
    INTEGER old = RST3_lookup_key (h, 6);
    RST3_put_record (h, 6, plain, 3000); /* never in place: new space, then the entry */
    CHECK (RTFM_file_size (h) == before + 3000);
    CHECK (RST3_lookup_key (h, 6) == before && old < before);
    RTFM_close (h);

    /* 500 zeros after the head: 0 250 0 250 */
    h = open_object_file ("records.db", 0);
    INTEGER value = RST3_lookup_key (h, 5);
    CHECK (value < 0);
    RTFM_close (h);
    unsigned char packed[16];
    FILE         *f = fopen ("records.db", "rb");
    fseek (f, -value + RST3_HEAD, SEEK_SET);
    CHECK (fread (packed, 1, 4, f) == 4);
    fclose (f);
    CHECK (packed[0] == 0 && packed[1] == 250 && packed[2] == 0 && packed[3] == 250);

    h = open_object_file ("records.db", 0);
    unsigned char *back = read_record (h, 5, &length);
    CHECK (back && length == 1000 &&
           memcmp (back + RST3_HEAD, zeros + RST3_HEAD, 1000 - RST3_HEAD) == 0);
    back = read_record (h, 6, &length);
    CHECK (back && length == 3000 &&
           memcmp (back + RST3_HEAD, plain + RST3_HEAD, 3000 - RST3_HEAD) == 0);
    CHECK (read_record (h, 7, &length) == NULL);

    /* the bound: 65472 bytes and more are stored plain, even when they are all zeros */
    unsigned char *big = record_of (RST3_COMPRESS_LIMIT, 1, 9),
                  *below = record_of (RST3_COMPRESS_LIMIT - 1, 1, 9);
    RST3_put_record (h, 8, big, RST3_COMPRESS_LIMIT);
    RST3_put_record (h, 9, below, RST3_COMPRESS_LIMIT - 1);
    CHECK (RST3_lookup_key (h, 8) > 0 && RST3_lookup_key (h, 9) < 0);
    back = read_record (h, 8, &length);
    CHECK (back && length == RST3_COMPRESS_LIMIT &&
           memcmp (back + RST3_HEAD, big + RST3_HEAD, RST3_COMPRESS_LIMIT - RST3_HEAD) == 0);
    back = read_record (h, 9, &length);
    CHECK (back && length == RST3_COMPRESS_LIMIT - 1 && memcmp (back + 20, below + 20, 1000) == 0);

    /* a long record written and read through the staging window, in pieces */
    INTEGER     n = 300000;
    RST3_writer w;
    RST3_begin_record (&w, h, 10, 1, n);
    unsigned char piece[7000];
    for (INTEGER done = RST3_HEAD; done < n;) {
        INTEGER k = n - done < (INTEGER) sizeof piece ? n - done : (INTEGER) sizeof piece;
        for (INTEGER i = 0; i < k; i++) piece[i] = (unsigned char) ((done + i) % 253);
        RST3_write (&w, piece, k);
        done += k;
    }
    RST3_end_record (&w);
    back = read_record (h, 10, &length);
    int same = back && length == n;
    for (INTEGER i = RST3_HEAD; same && i < n; i++) same = back[i] == (unsigned char) (i % 253);
    CHECK (same);

    /* removal: the key reads as absent, the largest key stays */
    RST3_remove_key (h, 10);
    CHECK (RST3_lookup_key (h, 10) == 0 && RTFM_size (h) == 10);
    RTFM_close (h);
    h = open_object_file ("records.db", 0);
    CHECK (RST3_lookup_key (h, 10) == 0 && RTFM_size (h) == 10 && RST3_lookup_key (h, 6) > 0);
    RTFM_close (h);
    free (zeros), free (plain), free (big), free (below);
}

/* A compressed record whose head a damaged file gives the size -2^31 is written again in new
   space and reads back whole. */
static void test_damaged_record_size (void) {
    INTEGER        h = open_object_file ("size.db", 1), length;
    unsigned char *zeros = record_of (1000, 1, 7);
    RST3_put_record (h, 5, zeros, 1000);
    INTEGER value = RST3_lookup_key (h, 5);
    RTFM_close (h);
    CHECK (value < 0);
    patch_word ("size.db", -value + 4, INT32_MIN);
    h = open_object_file ("size.db", 0);
    long before = RTFM_file_size (h);
    RST3_put_record (h, 5, zeros, 1000);
    CHECK (RTFM_file_size (h) > before);
    unsigned char *back = read_record (h, 5, &length);
    CHECK (back && length == 1000 &&
           memcmp (back + RST3_HEAD, zeros + RST3_HEAD, 1000 - RST3_HEAD) == 0);
    RTFM_close (h);
    free (zeros);
}

/* 42 keys split the root: one entry (the 21st key) over children of 20 and 21 entries;
   thousands of keys in a scrambled order are all found, while the file is open (through the
   inner nodes it keeps decoded, as splits and moved records rewrite them) and after reopening. */
static void test_key_index (void) {
    unsigned char r[16] = {1};
    INTEGER       h = open_object_file ("index.db", 1);
    for (INTEGER k = 1; k <= 42; k++) RST3_put_record (h, k, r, sizeof r);
    RTFM_close (h);
    INTEGER root = word_at ("index.db", 51);
    CHECK (word_at ("index.db", root + 496) == 1);
    CHECK (word_at ("index.db", root + 0) == 21);
    INTEGER left = word_at ("index.db", root + 328), right = word_at ("index.db", root + 332);
    CHECK (word_at ("index.db", left + 496) == 20 && word_at ("index.db", right + 496) == 21);
    CHECK (root % 512 == 0 && left % 512 == 0 && right % 512 == 0);

    h = open_object_file ("index.db", 1);
    enum { KEYS = 20000 };
    unsigned char longer[24] = {2};
    for (INTEGER i = 0; i < KEYS; i++) {
        INTEGER key = (INTEGER) ((i * 7919L) % KEYS) + 1;
        r[12] = (unsigned char) key;
        RST3_put_record (h, key, r, sizeof r);
        if (i % 3 == 0) { /* a key put before moves to a longer record */
            INTEGER again = (INTEGER) ((i / 2 * 7919L) % KEYS) + 1;
            longer[12] = (unsigned char) again;
            RST3_put_record (h, again, longer, sizeof longer);
        }
    }
    int open_all = 1;
    for (INTEGER key = 1; key <= KEYS; key++) {
        INTEGER        length;
        unsigned char *b = read_record (h, key, &length);
        open_all &= b != NULL && (length == sizeof r || length == sizeof longer) &&
                    b[12] == (unsigned char) key;
    }
    CHECK (open_all);
    for (INTEGER key = 1; key <= KEYS; key++) {
        r[12] = (unsigned char) key;
        RST3_put_record (h, key, r, sizeof r);
    }
    RTFM_close (h);
    h = open_object_file ("index.db", 0);
    int all = 1;
    for (INTEGER key = 1; key <= KEYS; key++) {
        INTEGER        length;
        unsigned char *b = read_record (h, key, &length);
        all &= b != NULL && length == sizeof r && b[12] == (unsigned char) key;
    }
    CHECK (all);
    CHECK (RST3_lookup_key (h, KEYS + 1) == 0 && RST3_lookup_key (h, 0) == 0);
    CHECK (RTFM_size (h) == KEYS);
    RTFM_close (h);
}

/* A connected file whose handle was released still writes its changed control record back
   at the last close. */
static void test_released_control (void) {
    INTEGER       h = open_object_file ("released.db", 1);
    unsigned char r[20] = {1};
    RST3_put_record (h, 3, r, sizeof r);
    RTFM_close (RTFM_open ("released.db", "r", 0)); /* a second opener comes and goes */
    INTEGER before = OS_open_handles, others[12];
    RTFM_handle_limit = before + 2;
    char name[16];
    for (int i = 0; i < 12; i++) {
        snprintf (name, sizeof name, "other%d", i);
        FILE *f = fopen (name, "wb");
        fclose (f);
        others[i] = RTFM_open (name, "r", 0);
    }
    CHECK (OS_open_handles <= before + 2);
    RTFM_close (h);
    for (int i = 0; i < 12; i++) RTFM_close (others[i]);
    RTFM_handle_limit = 12;
    CHECK (word_at ("released.db", 51 + 4) == 3); /* the largest key on disk */
    h = open_object_file ("released.db", 0);
    CHECK (RST3_lookup_key (h, 3) != 0);
    RTFM_close (h);
}

/* Enough class names in one bucket to need a chain of pages; ids stay after reopening. */
static void test_class_table (void) {
    char    name[64];
    INTEGER ids[200];
    INTEGER h = open_object_file ("classes.db", 1);
    for (int i = 0; i < 200; i++) {
        snprintf (name, sizeof name, "class_with_a_rather_long_name_%03d", i);
        ids[i] = RST3_class_id (h, name, "16  io");
    }
    CHECK (ids[0] == 2 && ids[199] == 201);
    CHECK (RST3_class_id (h, "class_with_a_rather_long_name_007", "") == ids[7]);
    RTFM_close (h);
    h = open_object_file ("classes.db", 0);
    int all = 1;
    for (int i = 199; i >= 0; i--) {
        snprintf (name, sizeof name, "class_with_a_rather_long_name_%03d", i);
        all &= strcmp (RST3_class_name (h, ids[i]), name) == 0;
        all &= strcmp (RST3_class_layout (h, ids[i]), "16  io") == 0;
    }
    CHECK (all);
    CHECK (RST3_class_id (h, "class_with_a_rather_long_name_150", "") == ids[150]);
    CHECK (RST3_class_id (h, "another", "") == 202);
    CHECK_RAISES (RST3_class_name (h, 500), "file.item", "Internal error @RST3get_class");
    RTFM_close (h);
}

/* ====== Damaged files ====== */

static void make_sample (void) {
    unsigned char *r = record_of (900, 1, 3), *p = record_of (700, 0, 3);
    INTEGER        h = open_object_file ("sample.db", 1);
    for (INTEGER k = 1; k <= 60; k++) RST3_put_record (h, k, k % 2 ? r : p, k % 2 ? 900 : 700);
    RST3_class_id (h, "node", "8  o");
    RTFM_close (h);
    free (r), free (p);
}

static void copy_sample (const char *to) {
    char command[128];
    snprintf (command, sizeof command, "cp sample.db %s", to);
    CHECK (system (command) == 0);
}

/* Reads every key and class of a file; the file's damage must raise, never crash. */
static void read_everything (const char *path) {
    INTEGER h = RTFM_open (path, "rw", 0);
    RTFM_connect_object_file (h);
    for (INTEGER k = 1; k <= 60; k++) {
        INTEGER length;
        read_record (h, k, &length);
    }
    RST3_class_name (h, 2);
    RTFM_close (h);
}

static void check_refused (const char *path) {
    volatile int raised;
    RAISES (raised, read_everything (path));
    CHECK (raised);
    if (raised) CHECK (strstr (last_report (), path) != NULL);
    RTFM_close_all ();
}

static void test_damaged (void) {
    FILE *f = fopen ("text.db", "wb");
    fputs ("this is not an object file, but it is long enough to hold a header of one. ", f);
    for (int i = 0; i < 5; i++)
        fputs ("more text to pass 256 bytes .......................................... ", f);
    fclose (f);
    INTEGER h = RTFM_open ("text.db", "rw", 0);
    CHECK_RAISES (RTFM_connect_object_file (h), "file.connect_to", "must_be_object_file");
    RTFM_close (h);
    f = fopen ("short.db", "wb");
    fputs ("Kestavin Object File", f);
    fclose (f);
    h = RTFM_open ("short.db", "rw", 0);
    CHECK_RAISES (RTFM_connect_object_file (h), "file.connect_to", "must_be_object_file");
    RTFM_close (h);

    make_sample ();
    read_everything ("sample.db");
    INTEGER root = word_at ("sample.db", 51);

    copy_sample ("d1.db");
    patch_word ("d1.db", 51, 1000000); /* root beyond the file */
    check_refused ("d1.db");
    copy_sample ("d2.db");
    patch_word ("d2.db", root + 496, 5000); /* entry count beyond a node */
    check_refused ("d2.db");
    copy_sample ("d3.db");
    patch_word ("d3.db", root + 328, root); /* a child that is its own parent */
    check_refused ("d3.db");
    copy_sample ("d3.db");
    patch_word ("d3.db", root + 332, -63 * 512); /* a child before the start of the file */
    check_refused ("d3.db");
    copy_sample ("d4.db");
    INTEGER first = word_at ("sample.db", word_at ("sample.db", root + 328) + 4);
    patch_word ("d4.db", (first < 0 ? -first : first) + 8, 1 << 30); /* plain length far too big */
    check_refused ("d4.db");
    copy_sample ("d5.db");
    patch_word ("d5.db", (first < 0 ? -first : first) + 4, 3); /* stored size below the head */
    check_refused ("d5.db");
    copy_sample ("d6.db");
    CHECK (truncate ("d6.db", disk_size ("d6.db") - 300) == 0); /* records cut short */
    check_refused ("d6.db");
    copy_sample ("d7.db");
    INTEGER page = word_at ("sample.db", 51 + 76 + 4 * (2 % 17));
    patch_word ("d7.db", page + 20, 0); /* id page names no name page */
    patch_word ("d7.db", page + 16, 2);
    {
        INTEGER h7 = RTFM_open ("d7.db", "rw", 0);
        RTFM_connect_object_file (h7);
        CHECK_RAISES (RST3_class_name (h7, 2), "file.item", "Internal error @RST3get_class");
        RTFM_close (h7);
    }
    copy_sample ("d8.db");
    INTEGER names = word_at ("sample.db", 51 + 8 + 4 * 0);
    for (int b = 0; b < 17 && names == 0; b++) names = word_at ("sample.db", 51 + 8 + 4 * b);
    unsigned char junk[16];
    memset (junk, 'x', sizeof junk);
    patch ("d8.db", names + 512 - 16, junk, sizeof junk); /* a name without its end */
    patch_word ("d8.db", names + 16, 512 - 16);
    check_refused ("d8.db");
    copy_sample ("d9.db");
    INTEGER end = word_at ("sample.db", 51 + 160);
    patch_word ("d9.db", 51 + 160, end + 100000); /* used space beyond the file */
    h = RTFM_open ("d9.db", "rw", 0);
    CHECK_RAISES (RTFM_connect_object_file (h), "file.connect_to", "d9.db");
    RTFM_close_all ();
}

/* The expansion of packed bytes never writes past the stated length. */
static void test_expand_bounds (void) {
    unsigned char packed[32] = {0}, out[20];
    packed[RST3_HEAD] = 0;
    packed[RST3_HEAD + 1] = 250;
    CHECK (RST3_expand (packed, RST3_HEAD + 2, out, sizeof out) == -1);
    packed[RST3_HEAD + 1] = 0;
    CHECK (RST3_expand (packed, RST3_HEAD + 2, out, sizeof out) == -1);
    packed[RST3_HEAD + 1] = 8;
    CHECK (RST3_expand (packed, RST3_HEAD + 2, out, sizeof out) == 20);
    CHECK (RST3_expand (packed, RST3_HEAD + 1, out, sizeof out) == -1);
}

/* Short zero runs between stretches of 1 to 17 non-zero bytes, as stored integers and texts
   make them, and runs of every length up to 250, come back exactly, also at the end of the
   output; a bad run length far from either end is refused. */
static void test_expand_runs (void) {
    static unsigned char plain[5000], packed[5000], out[5000 + 8];
    INTEGER              at = RST3_HEAD, k = 0;
    memset (plain, 0, sizeof plain);
    for (; at + 280 < (INTEGER) sizeof plain; k++) {
        for (INTEGER m = 0; m <= k % 17; m++) plain[at++] = (unsigned char) ((k + m) % 255 + 1);
        at += k % 13 == 12 ? 1 + k % 250 : k % 9;
    }
    for (; at < (INTEGER) sizeof plain; at += 3) plain[at] = 5;
    INTEGER n = RST3_compress (plain, sizeof plain, packed);
    CHECK (n > 0);
    memset (out, 0xee, sizeof out);
    CHECK (RST3_expand (packed, n, out, sizeof plain) == (INTEGER) sizeof plain);
    CHECK (memcmp (out, plain, sizeof plain) == 0);
    CHECK (out[sizeof plain] == 0xee);
    INTEGER run = RST3_HEAD;
    while (packed[run] != 0) run++;
    packed[run + 1] = 251;
    CHECK (RST3_expand (packed, n, out, sizeof plain) == -1);
}

/* The live bytes counted as a new file takes records, class-table pages and index nodes, and
   as records move, are replaced in place or removed, are those a walk of the file counts. */
static void test_live_bytes (void) {
    INTEGER        h = open_object_file ("live.db", 1);
    unsigned char *plain = record_of (3000, 0, 3), *zeros = record_of (2000, 1, 4);
    CHECK (RST3_known_live_bytes (h) == 256);
    RST3_class_id (h, "some_class", "ii");
    for (INTEGER key = 1; key <= 100; key++)
        RST3_put_record (h, key, key % 2 ? plain : zeros, key % 2 ? 3000 - key : 2000);
    for (INTEGER key = 1; key <= 100; key += 3)
        RST3_put_record (h, key, plain, 1000 + key); /* moves */
    RST3_put_record (h, 2, zeros, 2000);             /* same size and form: in place */
    for (INTEGER key = 5; key <= 100; key += 7) RST3_remove_key (h, key);
    RST3_remove_key (h, 500); /* no such key */
    int64_t kept = RST3_known_live_bytes (h);
    RTFM_close (h);
    h = open_object_file ("live.db", 0);
    CHECK (RST3_known_live_bytes (h) == -1);
    CHECK (RST3_live_bytes (h) == kept && kept < RST3_used_bytes (h));
    RST3_assume_live_bytes (h, 300); /* a count already kept is not replaced */
    CHECK (RST3_known_live_bytes (h) == kept);
    RTFM_close (h);
    free (plain), free (zeros);
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    set_up_library ();
    RTMM_run ();
    test_new_file ();
    test_records ();
    test_damaged_record_size ();
    test_key_index ();
    test_released_control ();
    test_class_table ();
    test_damaged ();
    test_expand_bounds ();
    test_expand_runs ();
    test_live_bytes ();
    RTFM_close_all ();
    return check_result ();
}
