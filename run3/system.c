/* System layer: the only place that calls the C library's file-system functions.
   Portable paths become system paths here, and failed calls become exceptions 10020-10030. */

#define _GNU_SOURCE
#include "runtime.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* ====== Text buffers ====== */

/* The text may lie in the buffer itself (to lengthen a text in place). */
char *OS_buffer_set (OS_buffer *b, const char *text, size_t n) {
    if (b->capacity < n + 1) {
        int    inside = b->text != NULL && text >= b->text && text < b->text + b->capacity;
        size_t at = inside ? (size_t) (text - b->text) : 0;
        size_t capacity = b->capacity ? b->capacity : 64;
        while (capacity < n + 1) capacity *= 2;
        b->text = OS_realloc (b->text, capacity);
        b->capacity = capacity;
        if (inside) text = b->text + at;
    }
    memmove (b->text, text, n);
    b->text[n] = '\0';
    return b->text;
}

/* ====== Error numbers ====== */

INTEGER OS_error_code (int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS: return 10020;
        case ENOENT:
        case ENAMETOOLONG:
        case ELOOP: return 10021;
        case EINTR: return 10022;
        case EIO: return 10023;
        case ENODEV:
        case ENXIO: return 10024;
        case EBADF: return 10025;
        case ENOTDIR: return 10026;
        case EISDIR: return 10027;
        case EFBIG: return 10028;
        case ENOSPC:
        case EDQUOT: return 10029;
        default: return 10030;
    }
}

void OS_raise_errno (const char *routine, const char *path, int error) {
    OBJREF object = path ? RTC2_from_c ((CHARACTER *) path) : VOIDREF;
    RT_raise_c (routine, path ? path : "", OS_error_code (error), object);
}

void OS_raise_io_error (const char *routine, const char *path) {
    OS_raise_errno (routine, path, errno);
}

/* ====== Paths ====== */

/* "$NAME" names at most this many characters; a longer one is kept as text. */
#define NAME_LIMIT 30

static int is_separator (char c) { return c == '/' || c == '\\'; }

static char *translate (OS_buffer *b, const char *path) {
    static OS_buffer work;
    size_t           n = 0;
    if (!path) return OS_buffer_set (b, "", 0);
    if (path == b->text) return b->text;
    /* most paths hold no "$", no "\\" and no doubled separator: they are their own translation */
    size_t plain = strcspn (path, "$\\");
    if (path[plain] == '\0' && strstr (path, "//") == NULL) {
        if (plain >= PATH_MAX) OS_raise_errno ("OS_path", path, ENAMETOOLONG);
        return OS_buffer_set (b, path, plain);
    }
    OS_buffer_set (&work, "", 0);
    for (const char *p = path; *p;) {
        const char *value = NULL;
        size_t      name_length = 0;
        if (*p == '$') {
            while (p[1 + name_length] && !is_separator (p[1 + name_length])) name_length++;
            if (name_length > 0 && name_length <= NAME_LIMIT) {
                char name[NAME_LIMIT + 1];
                memcpy (name, p + 1, name_length);
                name[name_length] = '\0';
                value = getenv (name);
            }
        }
        const char *piece = value ? value : p;
        size_t      piece_length = value ? strlen (value) : 1;
        for (size_t i = 0; i < piece_length; i++) {
            char c = piece[i];
            if (is_separator (c) && n > 0 && work.text[n - 1] == '/') continue;
            while (n + 2 > work.capacity) {
                size_t capacity = work.capacity * 2;
                work.text = OS_realloc (work.text, (INTEGER) capacity);
                work.capacity = capacity;
            }
            work.text[n++] = is_separator (c) ? '/' : c;
        }
        p += value ? 1 + name_length : 1;
    }
    if (n >= PATH_MAX) {
        work.text[n] = '\0';
        OS_raise_errno ("OS_path", work.text, ENAMETOOLONG);
    }
    return OS_buffer_set (b, work.text, n);
}

char *OS_path_to (OS_buffer *b, const char *path) { return translate (b, path); }

char *OS_path (const char *path) {
    static OS_buffer result;
    return translate (&result, path);
}

char *OS_path_second (const char *path) {
    static OS_buffer result;
    return translate (&result, path);
}

/* ====== Tests and calls by system path ====== */

INTEGER OS_exists (const char *path) {
    struct stat st;
    if (stat (path, &st) == 0) return 1;
    return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
}

static INTEGER access_test (const char *path, int mode) {
    if (access (path, mode) == 0) return 1;
    return errno == EACCES ? 0 : -1;
}

INTEGER OS_can_read (const char *path) { return access_test (path, R_OK); }
INTEGER OS_can_list (const char *path) { return access_test (path, R_OK | X_OK); }

BOOLEAN OS_is_dir (const char *path) {
    struct stat st;
    return stat (path, &st) == 0 && S_ISDIR (st.st_mode);
}

BOOLEAN OS_cluster_exists (const char *path) { return OS_is_dir (path); }

/* A regular file: neither a directory nor a FIFO, a device or a socket, whose reading may
   block or never end. */
BOOLEAN OS_is_plain_file (const char *path) {
    struct stat st;
    return stat (path, &st) == 0 && S_ISREG (st.st_mode);
}

/* One status call for what a caller asks of a path at once: 1 when it exists, with its size
   and whether it is a cluster; 0 when it is not there; -1 when the call itself failed. */
INTEGER OS_status (const char *path, int64_t *size, BOOLEAN *cluster) {
    struct stat st;
    if (stat (path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    *size = (int64_t) st.st_size;
    *cluster = S_ISDIR (st.st_mode) != 0;
    return 1;
}

INTEGER OS_stat (const char *path, int64_t *size, REAL *time, INTEGER *mode) {
    struct stat st;
    if (stat (path, &st) != 0) return -1;
    if (size) *size = (int64_t) st.st_size;
    if (time) *time = RT_seconds_to_julian ((REAL) st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9);
    if (mode) *mode = (INTEGER) (st.st_mode & 07777);
    return 0;
}

INTEGER OS_unlink (const char *path) { return unlink (path); }
INTEGER OS_chmod (const char *path, INTEGER mode) { return chmod (path, (mode_t) mode); }
INTEGER OS_chdir (const char *path) { return chdir (path); }

INTEGER OS_umask (void) {
    mode_t mask = umask (0);
    umask (mask);
    return (INTEGER) mask;
}

/* Creates the directory, then gives it the rights (less the umask, as mkdir itself would). */
INTEGER OS_mkdir (const char *path, INTEGER mode) {
    if (mkdir (path, 0700) != 0) return -1;
    return chmod (path, (mode_t) (mode & ~OS_umask ()));
}

INTEGER OS_rename (const char *old_path, const char *new_path) {
    return rename (old_path, new_path);
}

/* There are no drives: the drive calls answer the one root, whose name is empty. */
char *OS_current_drive (void) { return ""; }

INTEGER OS_change_drive (const char *drive) { return drive && *drive ? -1 : 0; }

char *OS_getcwd (void) {
    static OS_buffer result;
    char            *cwd = getcwd (NULL, 0);
    if (!cwd) return NULL;
    OS_buffer_set (&result, cwd, strlen (cwd));
    free (cwd);
    return result.text;
}

BOOLEAN OS_same_name (const char *a, const char *b) { return strcmp (a, b) == 0; }
char   *OS_getenv (const char *name) { return getenv (name); }
INTEGER OS_errno (void) { return errno; }

/* ====== Rights ====== */

static const INTEGER group_shift[3] = {6, 3, 0};

/* Groups separated by "."; in each, r, w and x (file rights) or l and m (cluster rights). */
static INTEGER rights_from_text (const char *text, int cluster) {
    INTEGER mode = 0;
    int     group = 0;
    for (const char *p = text ? text : ""; *p && group < 3; p++) {
        INTEGER s = group_shift[group];
        switch (*p) {
            case '.': group++; break;
            case 'r':
                if (!cluster) mode |= 4 << s;
                break;
            case 'w':
                if (!cluster) mode |= 2 << s;
                break;
            case 'x':
                if (!cluster) mode |= 1 << s;
                break;
            case 'l':
                if (cluster) mode |= 5 << s;
                break;
            case 'm':
                if (cluster) mode |= 2 << s;
                break;
            default: break;
        }
    }
    return mode;
}

INTEGER OS_perm_from_string (const char *text) { return rights_from_text (text, 0); }
INTEGER OS_cluster_perm (const char *text) { return rights_from_text (text, 1); }

char *OS_perm_to_string (INTEGER mode) {
    static char text[12];
    char       *q = text;
    for (int group = 0; group < 3; group++) {
        INTEGER bits = (mode >> group_shift[group]) & 7;
        if (group > 0) *q++ = '.';
        *q++ = bits & 4 ? 'r' : '-';
        *q++ = bits & 2 ? 'w' : '-';
        *q++ = bits & 1 ? 'x' : '-';
    }
    *q = '\0';
    return text;
}

/* ====== Directory listing ====== */

/* The whole listing is read at opening and sorted byte-wise, so its order never depends on the disk. */
static char **listing;
static size_t listing_count, listing_next;

static int compare_names (const void *a, const void *b) {
    return strcmp (*(char *const *) a, *(char *const *) b);
}

INTEGER OS_opendir (const char *path, BOOLEAN files) {
    OS_closedir ();
    DIR *dir = opendir (path);
    if (!dir) return -1;
    size_t         capacity = 0;
    struct dirent *entry;
    while ((entry = readdir (dir)) != NULL) {
        const char *name = entry->d_name;
        if (strcmp (name, ".") == 0 || strcmp (name, "..") == 0) continue;
        /* the entry's type where the directory gives it; a link, or an entry of unknown type,
           is looked at */
        BOOLEAN is_dir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            if (fstatat (dirfd (dir), name, &st, 0) != 0) continue;
            is_dir = S_ISDIR (st.st_mode) != 0;
        }
        if (is_dir == (files != 0)) continue;
        if (listing_count == capacity) {
            capacity = capacity ? capacity * 2 : 16;
            listing = OS_realloc (listing, (INTEGER) (capacity * sizeof *listing));
        }
        size_t n = strlen (name);
        listing[listing_count] = OS_malloc ((INTEGER) (n + 1));
        memcpy (listing[listing_count++], name, n + 1);
    }
    closedir (dir);
    if (listing_count > 1) qsort (listing, listing_count, sizeof *listing, compare_names);
    return 0;
}

char *OS_readdir (void) {
    static OS_buffer result;
    if (listing_next >= listing_count) return NULL;
    char *name = listing[listing_next++];
    return OS_buffer_set (&result, name, strlen (name));
}

void OS_closedir (void) {
    for (size_t i = 0; i < listing_count; i++) OS_free (listing[i]);
    OS_free (listing);
    listing = NULL;
    listing_count = listing_next = 0;
}

/* ====== Handles ====== */

INTEGER OS_open_handles;

INTEGER OS_open_flags (const char *mode) {
    BOOLEAN r = strchr (mode, 'r') != NULL, w = strchr (mode, 'w') != NULL;
    return w ? (r ? OS_READ | OS_WRITE : OS_WRITE) : OS_READ;
}

/* Writing goes through pages that must be read when a write covers them in part, so a file
   opened for writing only is opened for reading as well where its rights allow. The open
   itself never waits (a FIFO without a writer would hold it for good). The status taken then
   tells a regular file, on which the flag changes nothing, from anything else, whose
   descriptor blocks again, as every transfer is a positioned one that a FIFO or terminal
   refuses; it also gives the size (-1 when the status cannot be had), where size is not null. */
INTEGER OS_open (const char *path, INTEGER access, BOOLEAN create, BOOLEAN truncate,
                 int64_t *size) {
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (create) flags |= O_CREAT;
    if (truncate) flags |= O_TRUNC;
    int fd = open (path, flags | (access & OS_WRITE ? O_RDWR : O_RDONLY), 0666);
    if (fd < 0 && errno == EACCES && access == OS_WRITE) fd = open (path, flags | O_WRONLY, 0666);
    if (fd < 0) return fd;
    struct stat st;
    int         known = fstat (fd, &st) == 0, error = errno;
    if (!known || !S_ISREG (st.st_mode)) fcntl (fd, F_SETFL, fcntl (fd, F_GETFL) & ~O_NONBLOCK);
    if (size) *size = known ? (int64_t) st.st_size : -1;
    errno = error; /* a failed status is told by the error it left */
    OS_open_handles++;
    return fd;
}

/* A new file under a name made from the template, created in the same call (rights 0600). */
INTEGER OS_mkstemp (char *template_name) {
    int fd = mkstemp (template_name);
    if (fd >= 0) OS_open_handles++;
    return fd;
}

INTEGER OS_fchmod (INTEGER fd, INTEGER mode) { return fchmod (fd, (mode_t) mode); }

INTEGER OS_close (INTEGER fd) {
    OS_open_handles--;
    return close (fd);
}

/* Reads up to n bytes, retrying interrupted calls; -1 on failure. */
int64_t OS_pread (INTEGER fd, void *buffer, int64_t n, int64_t offset) {
    int64_t done = 0;
    while (done < n) {
        ssize_t k =
                pread (fd, (char *) buffer + done, (size_t) (n - done), (off_t) (offset + done));
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) return -1;
        if (k == 0) break;
        done += k;
    }
    return done;
}

/* Writes all n bytes, completing short writes; -1 on failure. */
int64_t OS_pwrite (INTEGER fd, const void *buffer, int64_t n, int64_t offset) {
    int64_t done = 0;
    while (done < n) {
        ssize_t k = pwrite (fd, (const char *) buffer + done, (size_t) (n - done),
                            (off_t) (offset + done));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            if (k == 0) errno = ENOSPC;
            return -1;
        }
        done += k;
    }
    return done;
}
