/* File system: files and clusters by portable path, rights as text, copies and comparisons,
   the current cluster, absolute paths, listings and temporary names (class file_system). */

#define _GNU_SOURCE
#include "runtime.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* Copies and comparisons move this many bytes per call. */
#define BLOCK 16384

/* Works on files and directories named by portable paths, which the OS_ layer converts before the
   system sees them. Broken preconditions raise with a tag and the path as given, while system
   failures raise with the converted path or a saved errno. Several routines keep their results in
   static buffers, so a returned text is overwritten by the next call of the same routine. The
   cached current cluster is the base for resolving relative paths, and rename, copy and comparison
   rely on that resolution to see when two names mean one file. */
static void precondition (const char *routine, const char *tag, const char *path) {
    RT_raise_c (routine, tag, 10001, RTC2_from_c ((CHARACTER *) path));
}

static int is_separator (char c) { return c == '/' || c == '\\'; }

/* A yes-or-no test of the path: the system layer answers 1 or 0, or below 0 when the test
   itself failed, which raises. */
static BOOLEAN holds (const char *routine, const char *path, INTEGER (*test) (const char *)) {
    char   *p = OS_path (path);
    INTEGER r = test (p);
    if (r < 0) OS_raise_io_error (routine, p);
    return r == 1;
}

/* The status of the path: those of its size, time and mode that are asked for. */
static void status (const char *routine, const char *path, int64_t *size, REAL *time,
                    INTEGER *mode) {
    char *p = OS_path (path);
    if (OS_stat (p, size, time, mode) != 0) OS_raise_io_error (routine, p);
}

/* ====== Files ====== */

void RTFS_add_file (const char *path, const char *rights) {
    char *p = OS_path (path);
    /* An existing file is left as it is: neither its content nor its rights change. */
    if (OS_exists (p) == 1) return;
    INTEGER fd = OS_open (p, OS_WRITE, 1, 0, NULL);
    if (fd < 0) OS_raise_io_error ("add_file", p);
    OS_close (fd);
    /* rights given per group, less the umask, as the creation itself would apply them */
    if (OS_chmod (p, OS_perm_from_string (rights) & ~OS_umask ()) != 0)
        OS_raise_io_error ("add_file", p);
}

void RTFS_remove_file (const char *path) {
    char *p = OS_path (path);
    if (OS_unlink (p) != 0) OS_raise_io_error ("remove_file", p);
}

BOOLEAN RTFS_file_exists (const char *path) { return holds ("file_exists", path, OS_exists); }

INTEGER RTFS_file_count (const char *path) {
    int64_t size;
    /* The size comes from the file system, so the flush has to come before the status call. */
    RTFM_flush_path (path);
    status ("file_count", path, &size, NULL, NULL);
    return (INTEGER) size;
}

REAL RTFS_file_time (const char *path) {
    REAL time;
    status ("file_time", path, NULL, &time, NULL);
    return time;
}

char *RTFS_file_perm (const char *path) {
    INTEGER mode;
    status ("file_perm", path, NULL, NULL, &mode);
    return OS_perm_to_string (mode);
}

BOOLEAN RTFS_has_readperm (const char *path) { return holds ("has_readperm", path, OS_can_read); }

void RTFS_rename_file (const char *old_path, const char *new_path) {
    char *o = OS_path (old_path), *n = OS_path_second (new_path);
    if (OS_is_dir (o)) precondition ("rename_file", "not_a_cluster", old_path);
    if (OS_exists (o) != 1) precondition ("rename_file", "source_exists", old_path);
    if (OS_exists (n) == 1) precondition ("rename_file", "target_is_new", new_path);
    if (RTFS_same_path (old_path, new_path)) return;
    /* RTFS_same_path sends both names through OS_path again, so the converted paths are taken
       afresh before the rename. */
    o = OS_path (old_path);
    n = OS_path_second (new_path);
    if (OS_rename (o, n) != 0) OS_raise_io_error ("rename", o);
}

static char *keep_path (OS_buffer *b, const char *path) {
    char *p = OS_path (path);
    return OS_buffer_set (b, p, strlen (p));
}

/* The copy goes to a new file beside the target, renamed over it at the end,
   so that a failure never leaves a half-written target. */
void RTFS_copy_file (const char *source, const char *target) {
    static OS_buffer s, t, temp;
    /* Both converted paths are copied into buffers of their own because later steps, such as
       RTFS_same_path, call OS_path again. */
    char            *sp = keep_path (&s, source), *tp = keep_path (&t, target);
    if (OS_is_dir (sp)) precondition ("copy_file", "not_a_cluster", source);
    if (OS_is_dir (tp)) precondition ("copy_file", "not_a_cluster", target);
    if (OS_exists (sp) != 1) precondition ("copy_file", "source_exists", source);
    if (RTFM_is_open (target)) precondition ("copy_file", "target_not_in_use", target);
    if (RTFS_same_path (source, target)) return;
    RTFM_flush_path (source);
    INTEGER mode;
    if (OS_stat (sp, NULL, NULL, &mode) != 0) OS_raise_io_error ("copy_file", sp);
    size_t tn = strlen (tp);
    OS_buffer_set (&temp, "", 0);
    OS_buffer_set (&temp, tp, tn);
    OS_buffer_set (&temp, temp.text, tn + 7);
    /* The eight bytes include the closing NUL. For the target "a/b", tn is 3 and the template
       "a/b.XXXXXX" has 10 characters, the tn + 7 requested above. Keeping the target's directory
       lets the final rename stay within one file system. */
    memcpy (temp.text + tn, ".XXXXXX", 8);
    INTEGER in = OS_open (sp, OS_READ, 0, 0, NULL);
    if (in < 0) OS_raise_io_error ("copy_file", sp);
    INTEGER out = OS_mkstemp (temp.text);
    if (out < 0) {
        /* errno is saved first because closing the source could change it. */
        int error = errno;
        OS_close (in);
        OS_raise_errno ("copy_file", tp, error);
    }
    static char buffer[BLOCK];
    int64_t     offset = 0, n;
    const char *failed = tp;
    int         error = 0;
    /* n ends as 0 at the end of the source and below 0 after a failed read. */
    while ((n = OS_pread (in, buffer, BLOCK, offset)) > 0) {
        if (OS_pwrite (out, buffer, n, offset) != n) break;
        offset += n;
    }
    /* Only a failed read makes n negative, so the source is blamed here and the target in the
       other cases. */
    if (n < 0) failed = sp;
    if (n != 0) error = errno;
    OS_close (in);
    /* mkstemp creates the file with rights for its owner only, so the source's mode is applied
       here, less the umask: 0775 under 022 gives 0755. */
    if (!error && OS_fchmod (out, mode & ~OS_umask ()) != 0) error = errno;
    /* The close runs even after an earlier error, but its own errno is kept only if it is the
       first. It must precede the rename, since a close can still report a failed write. */
    if (OS_close (out) != 0 && !error) error = errno;
    if (!error && OS_rename (temp.text, tp) != 0) error = errno;
    if (error) {
        OS_unlink (temp.text);
        OS_raise_errno ("copy_file", failed, error);
    }
}

BOOLEAN RTFS_same (const char *first, const char *second) {
    static OS_buffer a, b;
    char            *ap = keep_path (&a, first), *bp = keep_path (&b, second);
    if (OS_is_dir (ap)) precondition ("same", "first_not_a_cluster", first);
    if (OS_is_dir (bp)) precondition ("same", "second_not_a_cluster", second);
    if (OS_exists (ap) != 1) precondition ("same", "first_exists", first);
    if (OS_exists (bp) != 1) precondition ("same", "second_exists", second);
    /* One file under two spellings is equal without being read. */
    if (RTFS_same_path (first, second)) return 1;
    RTFM_flush_path (first);
    RTFM_flush_path (second);
    INTEGER fa = OS_open (ap, OS_READ, 0, 0, NULL);
    if (fa < 0) OS_raise_io_error ("same", ap);
    INTEGER fb = OS_open (bp, OS_READ, 0, 0, NULL);
    if (fb < 0) {
        int error = errno;
        OS_close (fa);
        OS_raise_errno ("same", bp, error);
    }
    static char block_a[BLOCK], block_b[BLOCK];
    int64_t     offset = 0, na, nb;
    BOOLEAN     same = 1;
    do {
        na = OS_pread (fa, block_a, BLOCK, offset);
        nb = OS_pread (fb, block_b, BLOCK, offset);
        /* Leaving here keeps a negative count from reaching memcmp, where the cast would turn it
           into a huge length. */
        if (na < 0 || nb < 0) break;
        /* Unequal counts settle the matter before any bytes are compared. For files of 20000 and
           16384 bytes with a common start, the first round matches and the second reads 3616
           against 0, so the answer is 0. Two empty files give 0 and 0 and count as the same. */
        same = na == nb && memcmp (block_a, block_b, (size_t) na) == 0;
        offset += na;
    } while (same && na > 0);
    int error = na < 0 || nb < 0 ? errno : 0;
    OS_close (fa);
    OS_close (fb);
    if (error) OS_raise_errno ("same", na < 0 ? ap : bp, error);
    return same;
}

/* ====== Clusters ====== */

static OS_buffer current;
/* Nonzero while the buffer above holds the current directory; RTFS_change_cluster clears it. */
static int       current_known;

/* Asks the system only when the cache is not valid. The result is the cache buffer itself, so a
   caller that wants to edit or keep it must copy it, as RTFS_absolute_path does. */
char *RTFS_current_cluster (void) {
    if (!current_known) {
        char *cwd = OS_getcwd ();
        if (!cwd) OS_raise_io_error ("current_cluster", NULL);
        OS_buffer_set (&current, cwd, strlen (cwd));
        current_known = 1;
    }
    return current.text;
}

void RTFS_add_cluster (const char *path, const char *rights) {
    char *p = OS_path (path);
    if (OS_mkdir (p, OS_cluster_perm (rights)) != 0) OS_raise_io_error ("add_cluster", p);
}

BOOLEAN RTFS_cluster_exists (const char *path) { return OS_cluster_exists (OS_path (path)); }

void RTFS_change_cluster (const char *path) {
    char *p = OS_path (path);
    /* An empty path and "." both mean the current cluster, so nothing changes and the cache stays
       valid. */
    if (*p == '\0' || strcmp (p, ".") == 0) return;
    size_t n = strlen (p);
    /* One trailing slash is cut, "/usr/" to "/usr"; the length test keeps the root "/" whole. */
    if (n > 1 && p[n - 1] == '/') p[n - 1] = '\0';
    if (OS_chdir (p) != 0) OS_raise_io_error ("change_cluster", p);
    /* The cache is dropped only after the change has succeeded, then refilled at once. */
    current_known = 0;
    RTFS_current_cluster ();
}

BOOLEAN RTFS_has_listperm (const char *path) { return holds ("has_listperm", path, OS_can_list); }

void RTFS_open_cluster (const char *path, BOOLEAN files) {
    char *p = OS_path (path);
    /* An empty path lists the current directory. No handle is returned: the read and close
       routines below continue the listing held by the OS_ layer. */
    if (OS_opendir (*p ? p : ".", files) != 0) OS_raise_io_error ("open_cluster", p);
}

char *RTFS_read_cluster (void) { return OS_readdir (); }

void RTFS_close_cluster (void) { OS_closedir (); }

/* A new file of the current cluster that no other process can have taken: the name is
   made and the file created in one call, with rights for its owner only. */
char *RTFS_temp_name (void) {
    static char name[16];
    /* The template is restored on each call because mkstemp overwrites the X characters with the
       name it chose. */
    strcpy (name, "EXXXXXX");
    INTEGER fd = OS_mkstemp (name);
    /* Failure is reported as NULL here, not raised, so the caller has to test for it. */
    if (fd < 0) return NULL;
    OS_close (fd);
    return name;
}

/* ====== Path pieces ====== */

static const char *last_separator (const char *p) {
    const char *last = NULL;
    for (; *p; p++)
        if (is_separator (*p)) last = p;
    return last;
}

char *RTFS_path_prefix (const char *path) {
    static OS_buffer piece, result;
    const char      *p = path ? path : "";
    const char      *last = last_separator (p);
    /* Everything before the last separator is kept: "a/b/c" gives "a/b", and a path without
       separators gives an empty piece. */
    OS_buffer_set (&piece, p, last ? (size_t) (last - p) : 0);
    return OS_path_to (&result, piece.text);
}

char *RTFS_path_suffix (const char *path) {
    if (!path) RT_raise_c ("RTFS_path_suffix", "non_void_pathname", 10001, VOIDREF);
    static OS_buffer result;
    const char      *last = last_separator (path);
    /* A path ending in a separator has an empty suffix; one without separators is its own suffix. */
    return OS_path_to (&result, last ? last + 1 : path);
}

char *RTFS_path_join (const char *directory, const char *name) {
    static OS_buffer piece, result;
    const char      *d = directory ? directory : "", *f = name ? name : "";
    size_t           dn = strlen (d);
    while (is_separator (*f)) f++;
    OS_buffer_set (&piece, d, dn);
    size_t fn = strlen (f);
    /* A slash is added only between a non-empty directory and a name: "a" and "b" give "a/b", "a/"
       and "/b" also give "a/b", and an empty directory leaves just "b". */
    int    slash = dn > 0 && !is_separator (d[dn - 1]);
    OS_buffer_set (&piece, piece.text, dn + slash + fn);
    if (slash) piece.text[dn] = '/';
    memcpy (piece.text + dn + slash, f, fn);
    return OS_path_to (&result, piece.text);
}

/* The path resolved against the current cluster: leading "." and ".." pieces are taken off
   the path and applied to the cluster (never beyond its root), the rest is appended. */
char *RTFS_absolute_path (const char *path) {
    static OS_buffer result;
    char            *p = OS_path (path);
    /* A path from the root is returned as converted, with any "." or ".." pieces still in it. */
    if (*p == '/') return OS_buffer_set (&result, p, strlen (p));
    char *c = RTFS_current_cluster ();
    OS_buffer_set (&result, c, strlen (c));
    size_t n = strlen (result.text);
    for (;;) {
        if (p[0] == '.' && (p[1] == '/' || p[1] == '\0')) {
            /* The piece goes together with its slash, or alone when it ends the path. Names such
               as ".x" or "..." match neither branch and end the loop. */
            p += p[1] ? 2 : 1;
        } else if (p[0] == '.' && p[1] == '.' && (p[2] == '/' || p[2] == '\0')) {
            p += p[2] ? 3 : 2;
            while (n > 1 && result.text[n - 1] != '/') n--;
            /* The last name has been removed and now its slash goes too, except at the root. From
               "/usr/lib", the path "../../x" leaves "/usr", then "/", and finally gives "/x". */
            if (n > 1) n--;
            result.text[n] = '\0';
        } else {
            break;
        }
    }
    if (*p) {
        size_t pn = strlen (p);
        /* Only the root already ends in a slash, so no second one is put after it. */
        int    slash = result.text[n - 1] != '/';
        OS_buffer_set (&result, result.text, n + slash + pn);
        if (slash) result.text[n] = '/';
        memcpy (result.text + n + slash, p, pn);
    }
    return result.text;
}

BOOLEAN RTFS_same_path (const char *a, const char *b) {
    static OS_buffer first;
    char            *fa = RTFS_absolute_path (a);
    /* The first result must be copied, since the next call reuses the same static buffer and the
       text would be compared with itself. The comparison is purely textual: "a/../b" and "b" count
       as different, and links are not followed. */
    OS_buffer_set (&first, fa, strlen (fa));
    return strcmp (first.text, RTFS_absolute_path (b)) == 0;
}
