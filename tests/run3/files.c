/* The file manager and the page cache: shared handles, the limit of open system handles
   with lazy reopening, page replacement and write-back, and the errors of bad handles. */
#include "library_classes.h"

#include <fcntl.h>
#include <sys/stat.h>

static void make_file (const char *path, const char *bytes, size_t n) {
    FILE *f = fopen (path, "wb");
    fwrite (bytes, 1, n, f);
    fclose (f);
}

/* The bytes of a file as the disk has them. */
static size_t disk_bytes (const char *path, char *buffer, size_t n) {
    FILE *f = fopen (path, "rb");
    if (f == NULL) return 0;
    size_t k = fread (buffer, 1, n, f);
    fclose (f);
    return k;
}

static void test_sharing (void) {
    make_file ("shared", "0123456789", 10);
    INTEGER a = RTFM_open ("shared", "r", 0);
    INTEGER b = RTFM_open ("./shared", "w", 0);
    CHECK (a == b);
    char buffer[16] = {0};
    RTFM_seek (a, 8);
    RTFM_write (a, "xy", 2); /* the second open gave the union: read and write */
    RTFM_close (a);
    CHECK (RTFM_is_open ("shared"));
    RTFM_seek (b, 0);
    CHECK (RTFM_read (b, buffer, 16) == 10);
    CHECK_TEXT (buffer, "01234567xy");
    RTFM_close (b);
    CHECK (!RTFM_is_open ("shared"));
    CHECK (disk_bytes ("shared", buffer, 16) == 10 && memcmp (buffer, "01234567xy", 10) == 0);
    CHECK_EXPLAINED (RTFM_close (b), "", "file operation with invalid hook");
    CHECK_EXPLAINED (RTFM_read (0, buffer, 1), "", "file operation with invalid hook");
    CHECK_EXPLAINED (RTFM_seek (99, 1), "", "file operation with invalid hook");
    CHECK_EXPLAINED (RTFM_open ("no such file", "r", 0), "file_exists", "precondition violation");
    /* bytes written to a file opened for reading only are refused at once, not lost later */
    a = RTFM_open ("shared", "r", 0);
    CHECK_EXPLAINED (RTFM_write (a, "zz", 2), "shared", "invalid file handle");
    RTFM_close (a);
    CHECK (disk_bytes ("shared", buffer, 16) == 10 && memcmp (buffer, "01234567xy", 10) == 0);
}

/* Thirteen files under the limit of twelve handles: the least used is released and, when used
   again, reopened at its position; a file opened with truncation is not truncated again. */
static void test_handle_limit (void) {
    char    name[32], buffer[8];
    INTEGER handles[14];
    INTEGER before = OS_open_handles;
    RTFM_handle_limit = before + 12;
    for (int i = 1; i <= 13; i++) {
        snprintf (name, sizeof name, "limit%d", i);
        make_file (name, "abcdefghij", 10);
    }
    handles[1] = RTFM_open ("limit1", "rw", 1);
    RTFM_write (handles[1], "ABCDE", 5);
    for (int i = 2; i <= 12; i++) {
        snprintf (name, sizeof name, "limit%d", i);
        handles[i] = RTFM_open (name, "r", 0);
        RTFM_read (handles[i], buffer, 2);
        RTFM_read (handles[i], buffer, 2);
    }
    CHECK (OS_open_handles == before + 12);
    handles[13] = RTFM_open ("limit13", "r", 0);
    CHECK (OS_open_handles == before + 12);
    CHECK (disk_bytes ("limit1", buffer, 8) == 5); /* released: its pages were written back */
    RTFM_write (handles[1], "FG", 2);              /* reopened at position 5, not truncated */
    CHECK (OS_open_handles == before + 12);
    CHECK (RTFM_size (handles[1]) == 7);
    RTFM_seek (handles[1], 0);
    memset (buffer, 0, sizeof buffer);
    CHECK (RTFM_read (handles[1], buffer, 8) == 7);
    CHECK_TEXT (buffer, "ABCDEFG");
    /* released again and reopened from another cluster: still the same file */
    RTFM_close (handles[13]);
    handles[13] = RTFM_open ("limit13", "r", 0);
    for (int i = 2; i <= 13; i++) RTFM_read (handles[i], buffer, 1);
    CHECK (OS_open_handles == before + 12);
    mkdir ("elsewhere", 0755);
    char *start = strdup (RTFS_current_cluster ());
    RTFS_change_cluster ("elsewhere");
    RTFM_write (handles[1], "H", 1);
    RTFS_change_cluster (start);
    free (start);
    CHECK (RTFM_size (handles[1]) == 8);
    for (int i = 1; i <= 13; i++) RTFM_close (handles[i]);
    CHECK (OS_open_handles == before);
    CHECK (disk_bytes ("limit1", buffer, 8) == 8 && memcmp (buffer, "ABCDEFGH", 8) == 0);
}

/* 5000 bytes at 1000 of an empty file: no page is read (page 1 is written whole, and pages
   0 and 2 hold no byte of the file yet); the size becomes 6000. Over a file of 3000 bytes,
   page 0 is read, page 2 (past the end) is not, and the bytes before 1000 stay. */
static void test_page_writes (void) {
    static char data[6000], back[6000];
    for (int i = 0; i < 6000; i++) data[i] = (char) ('a' + i % 26);
    make_file ("pages", "", 0);
    INTEGER h = RTFM_open ("pages", "rw", 0);
    INTEGER reads = RTCM_page_reads;
    RTFM_seek (h, 1000);
    RTFM_write (h, data + 1000, 5000);
    CHECK (RTCM_page_reads - reads == 0);
    CHECK (RTFM_size (h) == 6000);
    RTFM_seek (h, 0);
    CHECK (RTFM_read (h, back, 6000) == 6000);
    int nonzero = 0;
    for (int i = 0; i < 1000; i++) nonzero |= back[i];
    CHECK (!nonzero);
    CHECK (memcmp (back + 1000, data + 1000, 5000) == 0);
    RTFM_close (h);
    CHECK (disk_bytes ("pages", back, 6000) == 6000 &&
           memcmp (back + 1000, data + 1000, 5000) == 0);

    make_file ("partial", data, 3000);
    h = RTFM_open ("partial", "rw", 0);
    reads = RTCM_page_reads;
    RTFM_seek (h, 1000);
    RTFM_write (h, data + 1000, 5000);
    CHECK (RTCM_page_reads - reads == 1);
    RTFM_close (h);
    CHECK (disk_bytes ("partial", back, 6000) == 6000 && memcmp (back, data, 6000) == 0);

    make_file ("short", data, 2040);
    h = RTFM_open ("short", "r", 0);
    RTFM_seek (h, 2000);
    CHECK (RTFM_read (h, back, 100) == 40);
    CHECK (RTFM_read (h, back, 100) == 0);
    RTFM_close (h);
}

/* Four pages: the least recently used one is replaced, written back first when changed;
   a recycled page carries no byte of the file it held before; closing a file leaves the
   pages of the others. */
static void test_replacement (void) {
    static char a[4 * RTCM_PAGE], back[RTCM_PAGE];
    memset (a, 'A', sizeof a);
    make_file ("lru", "", 0);
    make_file ("fresh", "", 0);
    INTEGER h = RTFM_open ("lru", "rw", 0);
    RTFM_write (h, a, sizeof a); /* pages 0-3 fill the cache */
    CHECK (RTCM_pages_allocated == 4);
    RTFM_seek (h, 0);
    RTFM_read (h, back, 10); /* page 0 is now the most recent */
    INTEGER f = RTFM_open ("fresh", "rw", 0);
    RTFM_seek (f, 100);
    RTFM_write (f, "zz", 2); /* takes the place of page 1 of "lru" */
    CHECK (RTCM_pages_allocated == 4);
    INTEGER reads = RTCM_page_reads;
    RTFM_seek (h, 0);
    RTFM_read (h, back, 10);
    CHECK (RTCM_page_reads == reads); /* page 0 stayed */
    RTFM_seek (h, RTCM_PAGE);
    CHECK (RTFM_read (h, back, RTCM_PAGE) == RTCM_PAGE); /* page 1 comes back from the disk */
    CHECK (RTCM_page_reads == reads + 1);
    CHECK (back[0] == 'A' && back[RTCM_PAGE - 1] == 'A');
    RTFM_close (f); /* drops the page of "fresh" alone */
    CHECK (RTCM_pages_allocated == 3);
    CHECK (disk_bytes ("fresh", back, RTCM_PAGE) == 102);
    int stale = 0;
    for (int i = 0; i < 100; i++) stale |= back[i] != 0;
    CHECK (!stale && back[100] == 'z');
    RTFM_seek (h, 0);
    RTFM_read (h, back, 10);
    CHECK (RTCM_page_reads == reads + 1);
    RTFM_close (h);
    CHECK (RTCM_pages_allocated == 0);
}

/* Whole pages that are not cached come from the file in one read and stay cached; a cached
   page (here one changed and not yet written back) splits the run and keeps its bytes; a run
   that meets the end of the file stops there. */
static void test_page_runs (void) {
    static char a[3 * RTCM_PAGE + 100], back[sizeof a];
    for (size_t i = 0; i < sizeof a; i++) a[i] = (char) ('a' + i % 23);
    make_file ("runs", a, sizeof a);
    INTEGER h = RTFM_open ("runs", "rw", 0);
    INTEGER reads = RTCM_page_reads;
    CHECK (RTFM_read (h, back, sizeof a) == sizeof a); /* pages 0-2 at once, then page 3 */
    CHECK (RTCM_page_reads - reads == 2);
    CHECK (memcmp (back, a, sizeof a) == 0);
    reads = RTCM_page_reads;
    RTFM_seek (h, 0);
    CHECK (RTFM_read (h, back, sizeof a) == sizeof a);
    CHECK (RTCM_page_reads == reads);
    RTFM_close (h);

    h = RTFM_open ("runs", "rw", 0);
    RTFM_seek (h, RTCM_PAGE);
    RTFM_write (h, "XY", 2); /* page 1 is read and changed */
    reads = RTCM_page_reads;
    RTFM_seek (h, 0);
    CHECK (RTFM_read (h, back, 3 * RTCM_PAGE) == 3 * RTCM_PAGE); /* page 0, then page 2 */
    CHECK (RTCM_page_reads - reads == 2);
    CHECK (memcmp (back, a, RTCM_PAGE) == 0 && memcmp (back + RTCM_PAGE, "XY", 2) == 0);
    CHECK (memcmp (back + RTCM_PAGE + 2, a + RTCM_PAGE + 2, 2 * RTCM_PAGE - 2) == 0);
    RTFM_close (h);

    h = RTFM_open ("runs", "r", 0);
    RTFM_seek (h, 2 * RTCM_PAGE);
    reads = RTCM_page_reads;
    CHECK (RTFM_read (h, back, 2 * RTCM_PAGE) == RTCM_PAGE + 100);
    CHECK (RTCM_page_reads - reads == 1);
    CHECK (memcmp (back, a + 2 * RTCM_PAGE, RTCM_PAGE + 100) == 0);
    CHECK (RTFM_read (h, back, RTCM_PAGE) == 0);
    RTFM_close (h);
}

static void test_cache_errors (void) {
    CHECK (RTCM_table_size () == 7);
    INTEGER limit = RTCM_page_limit;
    RTCM_page_limit = 128;
    CHECK (RTCM_table_size () == 171);
    RTCM_page_limit = limit;
    CHECK_EXPLAINED (put_page (77, 3, 10), "Internal error @put_page", "user defined exception");
}

/* Opening a FIFO that has no writer does not wait, and gives a descriptor that blocks again;
   a regular file's opening tells its size. */
static void test_open_kinds (void) {
    CHECK (system ("rm -f fifo && mkfifo fifo") == 0);
    int64_t size = 0;
    INTEGER fd = OS_open ("fifo", OS_READ, 0, 0, &size);
    CHECK (fd >= 0 && (fcntl (fd, F_GETFL) & O_NONBLOCK) == 0);
    OS_close (fd);
    make_file ("sized", "12345", 5);
    fd = OS_open ("sized", OS_READ, 0, 0, &size);
    CHECK (fd >= 0 && size == 5);
    OS_close (fd);
}

/* With no cache, a failing read raises instead of looking like the end of the file. */
static void test_uncached (void) {
    INTEGER limit = RTCM_page_limit;
    char    buffer[4];
    mkdir ("adir", 0755);
    RTCM_page_limit = 0;
    INTEGER h = RTFM_open ("adir", "r", 0);
    CHECK_EXPLAINED (RTFM_read (h, buffer, 4), "adir", "path does specify a directory");
    RTFM_close (h);
    make_file ("plain", "", 0);
    h = RTFM_open ("plain", "rw", 0);
    RTFM_write (h, "1234", 4);
    CHECK (RTFM_size (h) == 4);
    RTFM_seek (h, 1);
    CHECK (RTFM_read (h, buffer, 4) == 3 && memcmp (buffer, "234", 3) == 0);
    RTFM_close (h);
    RTCM_page_limit = limit;
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    /* the scratch directory keeps what an earlier run left */
    CHECK (system ("rm -rf adir elsewhere") == 0);
    set_up_library ();
    RTMM_run ();
    RTCM_page_limit = 4;
    test_sharing ();
    test_handle_limit ();
    test_page_writes ();
    test_replacement ();
    test_page_runs ();
    test_cache_errors ();
    test_open_kinds ();
    test_uncached ();
    RTFM_close_all ();
    return check_result ();
}
