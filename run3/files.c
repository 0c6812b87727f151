/* File manager: integer handles over paths, one slot per distinct path shared by its openers.
   Keeps the system handles open at once under a limit by releasing the least used one and
   reopening it lazily; tracks each file's position and size. */

#include "runtime.h"

#include <errno.h>
#include <string.h>

/* A slot is free (open count 0), open with a system handle (fd >= 0), or open but released (fd -1). */
typedef struct {
    INTEGER fd;
    char   *path;      /* as the opener gave it */
    char *system_path; /* absolute: a reopening finds the same file whatever the current cluster */
    RST3_control *control;
    INTEGER       access; /* OS_READ, OS_WRITE: the union of all openers' modes */
    INTEGER       open_count;
    INTEGER use_count; /* reads, writes and seeks since the slot was opened; the least is released */
    int64_t position;
    BOOLEAN cached;
    int64_t size;
} slot;

/* Twelve system handles at once leaves room for the standard streams and the report file;
   ".rcb" may raise it. */
INTEGER RTFM_handle_limit = 12;

static slot   *slots;
static INTEGER slot_count;

static char *copy_of (const char *text) {
    size_t n = strlen (text);
    char  *c = OS_malloc (n + 1);
    memcpy (c, text, n + 1);
    return c;
}

/* The slot in use for the path, or null. */
static slot *slot_of (const char *path) {
    const char *absolute = RTFS_absolute_path (path);
    for (INTEGER i = 0; i < slot_count; i++)
        if (slots[i].open_count > 0 && strcmp (slots[i].system_path, absolute) == 0)
            return &slots[i];
    return NULL;
}

/* ====== Slots ====== */

static void grow (INTEGER by) {
    if (!slots) RT_set_exit_hook (RTFM_close_all);
    slots = OS_realloc (slots, (slot_count + by) * (INTEGER) sizeof *slots);
    for (INTEGER i = slot_count; i < slot_count + by; i++) {
        memset (&slots[i], 0, sizeof slots[i]);
        slots[i].fd = -1;
    }
    slot_count += by;
}

static slot *checked (INTEGER handle, const char *routine, BOOLEAN in_use) {
    if (handle < 1 || handle > slot_count || (in_use && slots[handle - 1].open_count == 0))
        RT_raise_c (routine, "", 10031, VOIDREF);
    return &slots[handle - 1];
}

/* The handle is closed and its pages dropped even when their write-back fails, so that a
   failing disk leaves no slot behind that fails again at every later use. */
static void close_handle (slot *s) {
    int error = s->cached ? RTCM_drop_file (s->fd) : 0;
    OS_close (s->fd);
    s->fd = -1;
    if (error) OS_raise_errno ("Cache write", s->path, error);
}

/* Closes the system handle of the least used slot that has one (the first on a tie). */
static void release_one (void) {
    slot *least = NULL;
    for (INTEGER i = 0; i < slot_count; i++) {
        slot *s = &slots[i];
        if (s->open_count > 0 && s->fd >= 0 && (!least || s->use_count < least->use_count))
            least = s;
    }
    if (least) close_handle (least);
}

static void make_room (void) {
    if (OS_open_handles >= RTFM_handle_limit) release_one ();
}

/* A released slot gets its handle back before use; its position lives in the slot,
   and every transfer names its offset, so nothing needs seeking. Never truncates again. */
static void reopen (slot *s, const char *routine) {
    if (s->fd >= 0) return;
    make_room ();
    s->fd = OS_open (s->system_path, s->access, 0, 0, NULL);
    if (s->fd < 0) OS_raise_io_error (routine, s->path);
}

/* ====== Opening and closing ====== */

/* A path that is not there is the opener's fault; any other failure is the system's. The path
   is looked at only once its opening failed, so that a good opening costs no look of its own. */
static void __attribute__ ((noreturn)) refuse (const char *path) {
    int error = OS_errno ();
    if (!RTFS_file_exists (path))
        RT_raise_c ("RTFM_open", "file_exists", 10001, RTC2_from_c ((CHARACTER *) path));
    OS_raise_errno ("RTFM_open", path, error);
}

INTEGER RTFM_open (const char *path, const char *mode, BOOLEAN truncate) {
    if (!path) RT_raise_c ("RTFM_open", "non_void_path", 10001, VOIDREF);
    if (!mode) RT_raise_c ("RTFM_open", "valid_mode", 10001, VOIDREF);
    if (!slots) grow (8);
    slot *s = slot_of (path), *free_slot = NULL;
    for (INTEGER i = 0; i < slot_count && !s && !free_slot; i++)
        if (slots[i].open_count == 0) free_slot = &slots[i];
    if (!s && !free_slot) {
        grow (4);
        free_slot = &slots[slot_count - 4];
    }
    if (s && s->fd >= 0) close_handle (s);
    make_room ();
    INTEGER access = OS_open_flags (mode);
    if (s) {
        s->access |= access;
        s->fd = OS_open (s->system_path, s->access, 0, 0, &s->size);
        if (s->fd < 0) refuse (path);
    } else {
        s = free_slot;
        char   *absolute = RTFS_absolute_path (path);
        int64_t size;
        INTEGER fd = OS_open (absolute, access, 0, truncate, &size);
        if (fd < 0) refuse (path);
        s->system_path = copy_of (absolute);
        s->path = copy_of (path);
        s->fd = fd;
        s->access = access;
        s->size = size;
        s->control = NULL;
        s->use_count = 0;
    }
    s->position = 0;
    s->cached = RTCM_page_limit > 0;
    s->open_count++;
    return (INTEGER) (s - slots) + 1;
}

/* The slot names no file any more: its paths and control record are freed. */
static void empty_slot (slot *s) {
    s->use_count = 0;
    OS_free (s->path);
    OS_free (s->system_path);
    s->path = s->system_path = NULL;
    RST3_free_control (s->control);
    s->control = NULL;
}

void RTFM_close (INTEGER handle) {
    slot *s = checked (handle, "RTFM_close", 1);
    if (s->open_count == 1) {
        /* a control record that cannot follow the pages it names is not written, nor are
           those pages: the file keeps what its last settled state named */
        int error = 0;
        if (s->control && s->control->dirty) {
            s->control->dirty = 0;
            error = RST3_settle (handle);
            if (error && s->fd >= 0 && s->cached) RTCM_discard_file (s->fd);
        }
        if (s->fd >= 0) close_handle (s);
        if (error) OS_raise_errno ("Cache write", s->path, error);
    }
    if (--s->open_count == 0) empty_slot (s);
}

/* ====== Temporary files ====== */

/* The absolute paths of the temporary files still to be removed at the end. */
static char  **temporaries;
static INTEGER temporary_count;

void RTFM_remove_at_end (const char *path) {
    if (!slots) grow (8);
    temporaries = OS_realloc (temporaries, (temporary_count + 1) * (INTEGER) sizeof *temporaries);
    temporaries[temporary_count++] = copy_of (RTFS_absolute_path (path));
}

/* The slot is closed and freed whatever its open count; its pages are dropped unwritten. */
static void discard_slot (slot *s) {
    if (s->fd >= 0) {
        if (s->cached) RTCM_discard_file (s->fd);
        OS_close (s->fd);
        s->fd = -1;
    }
    s->open_count = 0;
    empty_slot (s);
}

static void remove_temporary (const char *absolute) {
    for (INTEGER i = 0; i < slot_count; i++)
        if (slots[i].open_count > 0 && strcmp (slots[i].system_path, absolute) == 0)
            discard_slot (&slots[i]);
    OS_unlink (absolute);
    for (INTEGER i = 0; i < temporary_count; i++) {
        if (strcmp (temporaries[i], absolute) == 0) {
            OS_free (temporaries[i]);
            temporaries[i] = temporaries[--temporary_count];
            break;
        }
    }
}

void RTFM_discard_file (INTEGER handle, const char *path) {
    if (handle >= 1 && handle <= slot_count && slots[handle - 1].open_count > 0)
        discard_slot (&slots[handle - 1]);
    if (path) {
        char *absolute = copy_of (RTFS_absolute_path (path));
        remove_temporary (absolute);
        OS_free (absolute);
    }
}

/* The program's end: its temporary files go first, unwritten, then every other file is
   closed. */
void RTFM_close_all (void) {
    while (temporary_count > 0) {
        char *absolute = temporaries[--temporary_count];
        remove_temporary (absolute);
        OS_free (absolute);
    }
    for (INTEGER i = 0; i < slot_count; i++)
        while (slots[i].open_count > 0) RTFM_close (i + 1);
    OS_free (slots);
    slots = NULL;
    slot_count = 0;
}

/* ====== Transfers ====== */

INTEGER RTFM_read (INTEGER handle, void *buffer, INTEGER n) {
    slot *s = checked (handle, "RTFM_read", 1);
    s->use_count++;
    reopen (s, "RTFM_read");
    char   *out = buffer;
    int64_t done = 0;
    if (!s->cached) {
        done = OS_pread (s->fd, out, n, s->position);
        if (done < 0) OS_raise_io_error ("RTFM_read", s->path);
    } else {
        while (done < n) {
            INTEGER number = (INTEGER) ((s->position + done) / RTCM_PAGE);
            INTEGER offset = (INTEGER) ((s->position + done) % RTCM_PAGE), valid;
            /* whole pages of the buffer that are not cached come from the file in one read */
            INTEGER whole = offset == 0
                    ? RTCM_absent_pages (s->fd, number, (INTEGER) ((n - done) / RTCM_PAGE))
                    : 0;
            if (whole > 0) {
                int64_t k = RTCM_read_pages (s->fd, number, whole, out + done);
                done += k;
                if (k < (int64_t) whole * RTCM_PAGE) break;
                continue;
            }
            char   *data = RTCM_get_page (s->fd, number, &valid, 1);
            INTEGER k = valid - offset;
            if (k > n - done) k = (INTEGER) (n - done);
            if (k > 0) {
                memcpy (out + done, data + offset, (size_t) k);
                done += k;
            }
            if (valid < RTCM_PAGE && offset + (k > 0 ? k : 0) >= valid) break;
        }
    }
    s->position += done;
    return (INTEGER) done;
}

void RTFM_write (INTEGER handle, const void *buffer, INTEGER n) {
    slot *s = checked (handle, "RTFM_write", 1);
    if (!(s->access & OS_WRITE)) OS_raise_errno ("RTFM_write", s->path, EBADF);
    s->use_count++;
    reopen (s, "RTFM_write");
    const char *in = buffer;
    if (!s->cached) {
        if (OS_pwrite (s->fd, in, n, s->position) != n) OS_raise_io_error ("RTFM_write", s->path);
    } else {
        int64_t done = 0;
        while (done < n) {
            INTEGER number = (INTEGER) ((s->position + done) / RTCM_PAGE);
            INTEGER offset = (INTEGER) ((s->position + done) % RTCM_PAGE), valid;
            INTEGER k = RTCM_PAGE - offset;
            if (k > n - done) k = (INTEGER) (n - done);
            /* a page written whole, or one that starts at or past the end of the file
               (whose bytes exist nowhere yet), is not read first */
            BOOLEAN read = k < RTCM_PAGE && (int64_t) number * RTCM_PAGE < s->size;
            char   *data = RTCM_get_page (s->fd, number, &valid, read);
            /* bytes between the page's data and the write are a hole of the file: zeros, and
               never what the page's memory held before */
            if (offset > valid) memset (data + valid, 0, (size_t) (offset - valid));
            memcpy (data + offset, in + done, (size_t) k);
            put_page (s->fd, number, offset + k);
            done += k;
        }
    }
    s->position += n;
    if (s->size < s->position) s->size = s->position;
}

void RTFM_seek (INTEGER handle, INTEGER position) {
    slot *s = checked (handle, "RTFM_seek", 1);
    if (position != s->position) {
        reopen (s, "RTFM_seek");
        s->position = position;
    }
    s->use_count++;
}

/* ====== Queries ====== */

INTEGER RTFM_position (INTEGER handle) {
    return (INTEGER) checked (handle, "RTFM_seek", 1)->position;
}

/* The file's size in bytes: tracked while the handle is open, else read from the disk. */
INTEGER RTFM_file_size (INTEGER handle) {
    slot *s = checked (handle, "RTFM_size", 0);
    if (s->fd >= 0) return (INTEGER) s->size;
    int64_t size;
    if (OS_stat (s->system_path, &size, NULL, NULL) != 0) OS_raise_io_error ("RTFM_size", s->path);
    return (INTEGER) size;
}

INTEGER RTFM_size (INTEGER handle) {
    slot *s = checked (handle, "RTFM_size", 0);
    if (s->control) return s->control->largest_key;
    return RTFM_file_size (handle);
}

RST3_control *RTFM_object_header (INTEGER handle) {
    return checked (handle, "file.item/put", 1)->control;
}

void RTFM_set_object_header (INTEGER handle, RST3_control *control) {
    checked (handle, "file.connect_to", 1)->control = control;
}

char *RTFM_path (INTEGER handle) { return checked (handle, "file_system.identify", 1)->path; }

const char *RTFM_path_of_fd (INTEGER fd) {
    for (INTEGER i = 0; i < slot_count; i++)
        if (slots[i].open_count > 0 && slots[i].fd == fd) return slots[i].path;
    return "Internal error: a page of no open file";
}

BOOLEAN RTFM_is_open (const char *path) { return slot_of (path) != NULL; }

int RTFM_write_back (INTEGER handle) {
    slot *s = checked (handle, "RTFM_write", 1);
    return s->fd >= 0 && s->cached ? RTCM_write_back (s->fd) : 0;
}

void RTFM_discard (INTEGER handle) {
    slot *s = checked (handle, "RTFM_write", 1);
    if (s->fd < 0) return;
    if (s->cached) RTCM_discard_file (s->fd);
    if (OS_stat (s->system_path, &s->size, NULL, NULL) != 0) OS_raise_io_error ("RTFM_size", s->path);
}

/* Writes back the cached pages of the path's file, so that a direct reader sees its bytes. */
void RTFM_flush_path (const char *path) {
    slot *s = slot_of (path);
    if (s && s->fd >= 0 && s->cached) RTCM_flush_file (s->fd);
}
