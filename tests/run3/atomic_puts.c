/* Puts into an object file cut short after every number of their writes: a child process
   makes one change (a record replaced at the same size or another, a new key that splits a
   node or the root, a removal, a large record, a new class), and its n-th write to a file
   kills it or fails as on a full disk. A kill leaves the system's cache of the file as it was,
   so what the child had handed over is what the next run finds. The file must then connect,
   the key changed hold its old record or its new one, and every other key its old one; after
   a failed write, the old one, in the failing process too. */
#include "library_classes.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>

/* The child's write that stops it (0: none), counted from the start of its change: it is
   killed right after that write, or that write and every later one fail. */
static long stop_at, writes;
static int  failing;

ssize_t pwrite (int fd, const void *buffer, size_t n, off_t offset) {
    if (stop_at > 0 && ++writes >= stop_at && failing) {
        errno = ENOSPC;
        return -1;
    }
    ssize_t done = syscall (SYS_pwrite64, fd, buffer, n, offset);
    if (stop_at > 0 && writes >= stop_at) kill (getpid (), SIGKILL);
    return done;
}

/* ====== Records ====== */

typedef struct {
    INTEGER length; /* 0: no record */
    int     zeros;
    int     seed;
} version;

static unsigned char *record_of (version v) {
    unsigned char *r = calloc ((size_t) v.length, 1);
    r[0] = 1;
    for (INTEGER i = RST3_HEAD; i < v.length; i++)
        r[i] = v.zeros ? ((i - RST3_HEAD) % 600 < 500 ? 0 : (unsigned char) v.seed)
                       : (unsigned char) (v.seed + i % 251 + 1);
    return r;
}

/* The base file's record of each key: sizes that vary, every third packed, key 3 large. */
static version old_of (INTEGER key) {
    version v = {40 + key * 37 % 400, key % 3 == 0, key};
    if (key == 3) v.length = 70000;
    return v;
}

static void put (INTEGER h, INTEGER key, version v) {
    unsigned char *r = record_of (v);
    RST3_put_record (h, key, r, v.length);
    free (r);
}

static int holds (INTEGER h, INTEGER key, version v) {
    RST3_reader r;
    if (!RST3_open_record (&r, h, key)) return v.length == 0;
    if (v.length == 0 || r.length != v.length || r.objects != 1) return 0;
    unsigned char *expected = record_of (v), *b = malloc ((size_t) v.length);
    RST3_read (&r, b + RST3_HEAD, r.length - RST3_HEAD);
    int same = memcmp (b + RST3_HEAD, expected + RST3_HEAD, (size_t) (v.length - RST3_HEAD)) == 0;
    free (expected);
    free (b);
    return same;
}

/* ====== Changes ====== */

/* One change: the key given the new version (length 0 removes it), or, with key 0, a class
   entered under the name. */
typedef struct {
    const char *what;
    INTEGER     key;
    version     now;
    const char *class_name;
} change;

static INTEGER keys, classes;

static void make_change (INTEGER h, const change *c) {
    if (c->class_name)
        RST3_class_id (h, c->class_name, "8 ii");
    else if (c->now.length == 0)
        RST3_remove_key (h, c->key);
    else
        put (h, c->key, c->now);
}

static const char *class_name_of (INTEGER id) {
    static char name[32];
    snprintf (name, sizeof name, "class_%d", (int) id);
    return name;
}

/* 0 when the file holds the old state, 1 the new one, -1 anything else. */
static int state_of (INTEGER h, const change *c) {
    for (INTEGER id = 2; id <= classes + 1; id++)
        if (strcmp (RST3_class_name (h, id), class_name_of (id)) != 0) return -1;
    for (INTEGER key = 1; key <= keys + 2; key++)
        if (key != c->key && !holds (h, key, key <= keys ? old_of (key) : (version) {0, 0, 0}))
            return -1;
    if (c->class_name) {
        INTEGER id = RST3_find_class_id (h, c->class_name);
        if (id == 0) return 0;
        return id > classes + 1 && strcmp (RST3_class_name (h, id), c->class_name) == 0 ? 1 : -1;
    }
    version was = c->key <= keys ? old_of (c->key) : (version) {0, 0, 0};
    return holds (h, c->key, was) ? 0 : holds (h, c->key, c->now) ? 1 : -1;
}

/* The state of the file, or -2 when it does not connect or a read raises. */
static int checked_state (const change *c) {
    volatile int     state = -2, raised;
    volatile INTEGER h = 0;
    RAISES (raised, {
        h = RTFM_open ("trial.db", "rw", 0);
        RTFM_connect_object_file (h);
        state = state_of (h, c);
    });
    if (raised) state = -2;
    if (h) RTFM_close_all ();
    return state;
}

static void copy_file (const char *from, const char *to) {
    static char buffer[1 << 16];
    int         in = open (from, O_RDONLY), out = open (to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t     n;
    while ((n = read (in, buffer, sizeof buffer)) > 0) CHECK (write (out, buffer, (size_t) n) == n);
    close (in);
    close (out);
}

/* Child's exit: 2 the change and the close were done before the write n; 3 the change
   raised and the file then held its old state in the child; 4 it did not. */
static void child (const change *c, long n, int fail) {
    INTEGER      h = RTFM_open ("trial.db", "rw", 0);
    volatile int raised, closing;
    RTFM_connect_object_file (h);
    stop_at = n, writes = 0, failing = fail;
    RAISES (raised, make_change (h, c));
    int state = state_of (h, c);
    RAISES (closing, RTFM_close (h));
    (void) closing;
    if (!raised) _exit (writes < n ? 2 : 5);
    _exit (state == 0 ? 3 : 4);
}

/* Every number of writes, killed and failing; the counts of each outcome are printed. */
static void cut_short (const change *c, const char *base) {
    int kills = 0, kept_old = 0, made_new = 0, failures = 0;
    for (int fail = 0; fail <= 1; fail++) {
        for (long n = 1;; n++) {
            copy_file (base, "trial.db");
            fflush (stdout);
            pid_t pid = fork ();
            if (pid == 0) child (c, n, fail);
            int status;
            waitpid (pid, &status, 0);
            int done = WIFEXITED (status) && WEXITSTATUS (status) == 2;
            int state = checked_state (c);
            if (!fail) {
                CHECK (done || (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL));
                kills += !done;
            } else {
                CHECK (WIFEXITED (status) && (done || WEXITSTATUS (status) == 3));
                failures += !done;
                if (!done) CHECK (state == 0);
            }
            if (state < 0) fprintf (stderr, "%s: cut at write %ld (%s): state %d\n", c->what, n,
                                    fail ? "failed" : "killed", state);
            CHECK (state >= 0);
            CHECK (!done || state == 1);
            if (!done) kept_old += state == 0, made_new += state == 1;
            if (done) break;
        }
    }
    printf ("%s: %d kills, %d failed writes; old %d, new %d\n", c->what, kills, failures,
            kept_old, made_new);
}

/* A base file: keys 1..n, classes 2..classes + 1, each class entered before any record. */
static void make_base (const char *path, INTEGER n) {
    FILE *f = fopen (path, "wb");
    fclose (f);
    INTEGER h = RTFM_open (path, "rw", 0);
    RTFM_connect_object_file (h);
    for (INTEGER id = 2; id <= classes + 1; id++)
        CHECK (RST3_class_id (h, class_name_of (id), "8 ii") == id);
    for (INTEGER key = 1; key <= n; key++) put (h, key, old_of (key));
    RTFM_close (h);
}

/* A name whose entry needs a new page of its name chain in the base file. */
static const char *name_needing_page (const char *base) {
    static char name[64];
    for (int i = 0; i < 100; i++) {
        snprintf (name, sizeof name, "a_class_of_a_longer_name_%d", i);
        copy_file (base, "trial.db");
        INTEGER h = RTFM_open ("trial.db", "rw", 0);
        RTFM_connect_object_file (h);
        INTEGER before = RST3_used_bytes (h);
        RST3_class_id (h, name, "8 ii");
        int paged = RST3_used_bytes (h) > before;
        RTFM_close (h);
        if (paged) return name;
    }
    CHECK (!"a name that needs a page");
    return "none";
}

int main (int argc, char **argv) {
    RT_start (argc, argv);
    set_up_library ();
    RTMM_run ();
    /* Ascending keys: the first leaf splits at key 42, then every 21st key splits a leaf
       under the root, whose 41st entry comes with key 882; key 883 splits the root. */
    /* 61 ids fill an id page: the ids 2, 19, .. 1022 fill the first page of their chain,
       and the next id, 1039, goes to a new page */
    classes = 1037;
    make_base ("base881.db", 881);
    make_base ("base882.db", 882);
    static const change changes[] = {
            {"same size", 10, {40 + 10 * 37 % 400, 0, 99}, NULL},
            {"other size", 11, {3000, 0, 98}, NULL},
            {"packed", 12, {5000, 1, 97}, NULL},
            {"large", 3, {80000, 0, 96}, NULL},
            {"removal", 13, {0, 0, 0}, NULL},
            {"leaf split", 882, {100, 0, 95}, NULL},
            {"new class, new id page", 0, {0, 0, 0}, "fresh_class"},
            {"new class, new name page", 0, {0, 0, 0}, NULL},
    };
    keys = 881;
    size_t count = sizeof changes / sizeof changes[0];
    for (size_t i = 0; i < count - 1; i++) cut_short (&changes[i], "base881.db");
    change named = changes[count - 1];
    named.class_name = name_needing_page ("base881.db");
    cut_short (&named, "base881.db");
    keys = 882;
    static const change root_split = {"root split", 883, {100, 0, 94}, NULL};
    cut_short (&root_split, "base882.db");
    return check_result ();
}
