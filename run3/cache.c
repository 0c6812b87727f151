/* Page cache: 2048-byte pages of all cached files, found by hashing (handle, page),
   replaced least recently used first, changed pages written back before reuse or closing.
   Only the first valid bytes of a page hold data; the rest is never read nor written back,
   so a page's memory is not cleared when it is made or recycled. */

#include "runtime.h"

#include <string.h>

typedef struct page {
    char         data[RTCM_PAGE];
    INTEGER      fd, number, valid, bucket;
    BOOLEAN      dirty;
    struct page *older, *newer; /* use order: head is the least recently used */
    struct page *file_older, *file_newer; /* the same order among the pages of one file */
    struct page *next;          /* hash bucket chain */
} page;

/* The pages of one system handle in use order, so that writing back or dropping a file
   costs its own pages, not a walk of the whole cache. Indexed by the handle. */
typedef struct {
    page   *head, *tail;
    INTEGER dirty; /* how many of them are dirty */
} file_pages;

/* The default page count keeps 256 KB of file data in memory; ".rcb" may change it before first use. */
INTEGER RTCM_page_limit = 128;
INTEGER RTCM_pages_allocated;
INTEGER RTCM_page_reads;

static page      **buckets;
static INTEGER     bucket_count;
static page       *head, *tail;
static file_pages *files;
static INTEGER     file_count;

/* About a third more buckets than pages keeps chains short; odd, and at least 7. */
INTEGER RTCM_table_size (void) {
    INTEGER n = RTCM_page_limit * 4 / 3;
    if (n % 2 == 0) n++;
    return n < 7 ? 7 : n;
}

static INTEGER bucket_of (INTEGER fd, INTEGER number) {
    return (INTEGER) (((int64_t) number * 13 + (int64_t) fd * 17 + 7) % bucket_count);
}

static page *find (INTEGER fd, INTEGER number) {
    for (page *p = buckets[bucket_of (fd, number)]; p; p = p->next)
        if (p->fd == fd && p->number == number) return p;
    return NULL;
}

static void unlink_use (page *p) {
    if (p->older)
        p->older->newer = p->newer;
    else
        head = p->newer;
    if (p->newer)
        p->newer->older = p->older;
    else
        tail = p->older;
    p->older = p->newer = NULL;
}

static void append_use (page *p) {
    p->older = tail;
    p->newer = NULL;
    if (tail)
        tail->newer = p;
    else
        head = p;
    tail = p;
}

static file_pages *pages_of (INTEGER fd) {
    if (fd >= file_count) {
        INTEGER n = fd + 16;
        files = OS_realloc (files, (size_t) n * sizeof *files);
        memset (files + file_count, 0, (size_t) (n - file_count) * sizeof *files);
        file_count = n;
    }
    return &files[fd];
}

static void unlink_file (page *p) {
    file_pages *f = &files[p->fd];
    if (p->file_older)
        p->file_older->file_newer = p->file_newer;
    else
        f->head = p->file_newer;
    if (p->file_newer)
        p->file_newer->file_older = p->file_older;
    else
        f->tail = p->file_older;
    p->file_older = p->file_newer = NULL;
}

static void append_file (page *p) {
    file_pages *f = pages_of (p->fd);
    p->file_older = f->tail;
    p->file_newer = NULL;
    if (f->tail)
        f->tail->file_newer = p;
    else
        f->head = p;
    f->tail = p;
}

static void unlink_bucket (page *p) {
    page **link = &buckets[p->bucket];
    while (*link != p) link = &(*link)->next;
    *link = p->next;
    p->next = NULL;
}

/* Takes the page out of every list; its record stays allocated. */
static void unlink_page (page *p) {
    unlink_use (p);
    unlink_file (p);
    unlink_bucket (p);
}

static void clean (page *p) {
    if (p->dirty) files[p->fd].dirty--;
    p->dirty = 0;
}

static void RTCM_write_page (page *p) {
    if (OS_pwrite (p->fd, p->data, p->valid, (int64_t) p->number * RTCM_PAGE) != p->valid)
        OS_raise_errno ("Cache write", RTFM_path_of_fd (p->fd), OS_errno ());
    clean (p);
}

static void RTCM_read_page (page *p) {
    int64_t n = OS_pread (p->fd, p->data, RTCM_PAGE, (int64_t) p->number * RTCM_PAGE);
    RTCM_page_reads++;
    if (n < 0) OS_raise_errno ("Cache read", RTFM_path_of_fd (p->fd), OS_errno ());
    p->valid = (INTEGER) n;
}

static page *take_record (void) {
    page *p;
    if (RTCM_pages_allocated < RTCM_page_limit || !head) {
        p = OS_malloc (sizeof *p);
        RTCM_pages_allocated++;
        return p;
    }
    p = head;
    if (p->dirty) RTCM_write_page (p);
    unlink_page (p);
    return p;
}

static void make_buckets (void) {
    if (buckets) return;
    bucket_count = RTCM_table_size ();
    buckets = OS_alloc (bucket_count * (INTEGER) sizeof *buckets);
}

/* A record for a page that is not cached, put into its bucket and at the most recent end. */
static page *enter (INTEGER fd, INTEGER number) {
    page *p = take_record ();
    p->fd = fd;
    p->number = number;
    p->valid = 0;
    p->dirty = 0;
    p->bucket = bucket_of (fd, number);
    p->next = buckets[p->bucket];
    buckets[p->bucket] = p;
    append_use (p);
    append_file (p);
    return p;
}

char *RTCM_get_page (INTEGER fd, INTEGER number, INTEGER *valid, BOOLEAN read) {
    make_buckets ();
    page *p = find (fd, number);
    if (p) {
        unlink_use (p);
        append_use (p);
        unlink_file (p);
        append_file (p);
        *valid = p->valid;
        return p->data;
    }
    p = enter (fd, number);
    if (read) RTCM_read_page (p);
    *valid = p->valid;
    return p->data;
}

INTEGER RTCM_absent_pages (INTEGER fd, INTEGER number, INTEGER most) {
    make_buckets ();
    INTEGER n = 0;
    while (n < most && !find (fd, number + n)) n++;
    return n;
}

int64_t RTCM_read_pages (INTEGER fd, INTEGER number, INTEGER count, char *buffer) {
    make_buckets ();
    int64_t n = OS_pread (fd, buffer, (int64_t) count * RTCM_PAGE, (int64_t) number * RTCM_PAGE);
    RTCM_page_reads++;
    if (n < 0) OS_raise_errno ("Cache read", RTFM_path_of_fd (fd), OS_errno ());
    for (INTEGER i = 0; (int64_t) i * RTCM_PAGE < n; i++) {
        int64_t left = n - (int64_t) i * RTCM_PAGE;
        page   *p = enter (fd, number + i);
        p->valid = left < RTCM_PAGE ? (INTEGER) left : RTCM_PAGE;
        memcpy (p->data, buffer + (int64_t) i * RTCM_PAGE, (size_t) p->valid);
    }
    return n;
}

void put_page (INTEGER fd, INTEGER number, INTEGER length) {
    page *p = buckets ? find (fd, number) : NULL;
    if (!p) RT_raise_c ("Runtime Cache manager", "Internal error @put_page", 0, VOIDREF);
    if (!p->dirty) files[fd].dirty++;
    p->dirty = 1;
    if (p->valid < length) p->valid = length;
}

/* Writes back the handle's dirty pages and keeps them, the most recently used first (the
   pages changed since the last write-back are most often among them); stops at a failed
   write, whose error number is the result (0 when all went well), and leaves the pages not
   yet written dirty. */
int RTCM_write_back (INTEGER fd) {
    if (fd >= file_count) return 0;
    for (page *p = files[fd].tail; p && files[fd].dirty > 0; p = p->file_older) {
        if (!p->dirty) continue;
        if (OS_pwrite (p->fd, p->data, p->valid, (int64_t) p->number * RTCM_PAGE) != p->valid)
            return OS_errno ();
        clean (p);
    }
    return 0;
}

/* Drops all the handle's pages; with write, writes back the dirty ones first, also when a
   write fails: the first failure's error number is the result, 0 when all went well. */
static int drop (INTEGER fd, BOOLEAN write) {
    int   error = 0;
    page *p = fd < file_count ? files[fd].head : NULL;
    while (p) {
        page *newer = p->file_newer;
        if (p->dirty && write &&
            OS_pwrite (p->fd, p->data, p->valid, (int64_t) p->number * RTCM_PAGE) != p->valid && !error)
            error = OS_errno ();
        clean (p);
        unlink_page (p);
        OS_free (p);
        RTCM_pages_allocated--;
        p = newer;
    }
    return error;
}

int RTCM_drop_file (INTEGER fd) { return drop (fd, 1); }

void RTCM_discard_file (INTEGER fd) { drop (fd, 0); }

void RTCM_flush_file (INTEGER fd) {
    int error = RTCM_drop_file (fd);
    if (error) OS_raise_errno ("Cache write", RTFM_path_of_fd (fd), error);
}
