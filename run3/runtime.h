/* runtime.h: declarations shared by the modules of the run-time library, beyond what
   generated code sees in eiffel.h. Not installed. */
#ifndef RUNTIME_H
#define RUNTIME_H

#include <signal.h>
#include "eiffel.h"

/* ====== Object memory ====== */

/* Class-name table: (name, descriptor) pairs, sorted by name by RTMM_run. */
typedef struct RTMM_name_entry {
    const char *name;
    ECDESC     *descriptor;
} RTMM_name_entry;

extern RTMM_name_entry *RTMM_names;
extern INTEGER          RTMM_name_count;

/* Class numbers of the storage-area classes by element kind, -2 while a program has none. */
extern INTEGER RTMM_zor_integer, RTMM_zor_character, RTMM_zor_boolean, RTMM_zor_real,
        RTMM_zor_reference;

extern size_t   RTMM_threshold;   /* chunk and area bytes below which no collection runs */
extern size_t   RTMM_chunk_bytes; /* bytes of all chunks, headers included */
extern uint16_t RTMM_epoch;       /* current collection epoch, 1..200 */

/* Runs a collection unless RTMM_stop forbids it; true when one ran. */
extern BOOLEAN RTMM_collect (void);
/* Collections run since start-up. */
extern size_t RTMM_collections (void);
extern int    RTMM_compare_names (const void *a, const void *b);
/* The last frame of the chain, null while it is empty; cutting behind it (or emptying the
   chain for null) drops the frames that a raise left linked. */
extern RTF *RTMM_last_frame (void);
extern void RTMM_cut_frames (RTF *last);

/* ====== Byte and C-text primitives ====== */
extern void    OS_memset (void *block, CHARACTER byte, INTEGER n);
extern INTEGER OS_memcmp (const void *a, const void *b, INTEGER n);
extern INTEGER OS_strcpy (CHARACTER *target, const CHARACTER *source);
extern void    OS_strcat (CHARACTER *target, const CHARACTER *source);
extern INTEGER OS_strlen (const CHARACTER *text);
extern INTEGER OS_strcmp (const CHARACTER *a, const CHARACTER *b);
extern void    OS_to_upper (CHARACTER *text);
extern void    OS_to_lower (CHARACTER *text);
extern INTEGER RT_char_code (CHARACTER c);

/* ====== Strings and object operations (the externals of `string` and `general`) ====== */
extern OBJREF  RTC2_from_c (CHARACTER *text);
extern void    RTC2_to_upper (CHARACTER *text);
extern void    RTC2_to_lower (CHARACTER *text);
extern INTEGER RTC2_hash_code (CHARACTER *text);
extern BOOLEAN RTC2_less (CHARACTER *a, CHARACTER *b);
extern INTEGER RTC2_compare (CHARACTER *a, CHARACTER *b);

extern void    RTC11_standard_copy (OBJREF target, OBJREF source);
extern BOOLEAN RTC11_standard_equal (OBJREF a, OBJREF b);
extern BOOLEAN RTC11_same_type (OBJREF a, OBJREF b);
extern OBJREF  RTC11_new_like (OBJREF a);
extern BOOLEAN RTC11_has_expanded (OBJREF a);
/* The callbacks: BOOLEAN is_equal (RTF *, OBJREF a, OBJREF b) and
   OBJREF clone (RTF *, OBJREF current, OBJREF x). */
extern BOOLEAN RTC11_field_equal (OBJREF a, OBJREF b, POINTER callback);
extern void    RTC11_field_copy (OBJREF target, OBJREF source, POINTER callback);
extern BOOLEAN RTC11_conforms (ECDESC *d, ECDESC *target);

/* ====== Storage areas (the externals of the `zor_spec` family); elements from 0 ====== */
extern void       RT_area_make (OBJREF a, INTEGER n);
extern void       RT_area_resize (OBJREF a, INTEGER n, INTEGER shift);
extern void       zor_attach_literal (OBJREF a, CHARACTER *text, INTEGER n);
extern void       RT_area_unshare (OBJREF a);
extern void       RT_area_fill (OBJREF a, CHARACTER c, INTEGER n);
extern INTEGER    RT_area_from_c (OBJREF a, CHARACTER *text, INTEGER offset);
extern CHARACTER *RT_area_substring_c (OBJREF a, INTEGER i, INTEGER j);
extern void       RT_area_unshare_clear (OBJREF a, INTEGER i, INTEGER j);
extern BOOLEAN    RT_area_all_default (OBJREF a);
extern POINTER    RT_area_base_address (OBJREF a, INTEGER lower);
extern void       RT_area_put (OBJREF a, INTEGER i);
extern void       RT_area_item (OBJREF a, INTEGER i);
extern void       RT_area_move (OBJREF a, INTEGER i, INTEGER j, INTEGER shift);
extern BOOLEAN    RT_area_is_equal (OBJREF a, OBJREF other);
extern void       RT_area_copy (OBJREF a, OBJREF other);
extern void       zor_clear_range (OBJREF a, INTEGER i, INTEGER j);
extern CHARACTER  zor_element_kind (OBJREF a);
extern void       zor_info (OBJREF a, CHARACTER *kind, INTEGER *size, POINTER *store);
extern INTEGER    zor_count (OBJREF a);

/* ====== Console ====== */
extern CHARACTER *RT_line_separator (void);
extern void       RT_read_line (void);
extern void       RT_read_input (void);
extern OBJREF     RT_last_input (void);
extern void       RT_put (CHARACTER *text, INTEGER flag);
extern void       RT_put_stdout (CHARACTER *text);
extern void       RT_put_stderr (CHARACTER *text);
extern void       RT_put_text (CHARACTER *text, INTEGER flag);
extern void       RT_put_integer (INTEGER n, INTEGER flag);
extern void       RT_put_newline (INTEGER flag);

/* ====== Arguments, environment, elapsed time ====== */
extern INTEGER    RT_elapsed_ms (void);
extern INTEGER    RT_argument_count (void);
extern OBJREF     RT_argument (INTEGER i);
extern CHARACTER *RT_program_name (void);
extern CHARACTER *RT_getenv (CHARACTER *name);
extern OBJREF     RT_getenv_string (CHARACTER *name);

/* ====== Numbers as text ====== */
extern OBJREF  RT_format_i2s (CHARACTER *width, INTEGER n);
extern OBJREF  RT_format_r2s (CHARACTER *width, REAL r);
extern INTEGER RT_format_s2i (CHARACTER *text);
extern REAL    RT_format_s2r (CHARACTER *text);
extern BOOLEAN OS_parse_integer (const CHARACTER *text, INTEGER *value);
extern BOOLEAN OS_parse_real (const CHARACTER *text, REAL *value);

/* ====== Calendar time ====== */
extern REAL    RT_now_julian (void);
extern REAL    RT_seconds_to_julian (REAL seconds);
extern REAL    RT_julian_day (INTEGER year, INTEGER month, INTEGER day);
extern INTEGER RT_day_of_year (INTEGER year, INTEGER month, INTEGER day);
extern void    RT_julian_split (REAL jd);
extern void    RT_date_decompose (REAL jd);
extern INTEGER RT_date_year (void);
extern INTEGER RT_date_month (void);
extern INTEGER RT_date_day (void);
extern INTEGER RT_date_hour (void);
extern INTEGER RT_date_minute (void);
extern INTEGER RT_date_second (void);
extern INTEGER RT_date_year_day (void);
extern INTEGER RT_date_week_day (void);

/* ====== Lines of a text ======
   Routines: chunk (RTF *, owner, i, j) gives a character array of characters i..j;
   page (RTF *, owner, lines, n) keeps a full page; write (RTF *, owner, buffer, i, j) writes
   the buffer's first bytes as bytes i..j; load (RTF *, owner, p) makes page p current;
   current (RTF *, owner) gives that page's array. */
extern void    RT_split_lines (OBJREF owner, POINTER chunk, POINTER page, INTEGER n, OBJREF lines);
extern INTEGER RT_split_count (void);
extern void    RT_join_lines (OBJREF owner, POINTER write, POINTER load, POINTER current,
                              OBJREF records, INTEGER count, OBJREF buffer);

/* ====== Storage areas ====== */
extern size_t RT_area_bytes; /* bytes of owned element storage of all areas */
extern void   zor_dispose (OBJREF area);
/* Owned element storage, counted in RT_area_bytes: up to RTMM_STORAGE_LIMIT bytes it is a
   block of the object memory, which lives while its area is marked and is freed by the sweep
   once it is not (its area died or let it go); larger storage comes from the C library. The
   storage's size in bytes decides which it is, so every call names it. Character areas made
   and dropped (bench/strings) cost 1.0 to 1.4 times calloc and free up to 1 KiB this way, and
   1.7 to 3.3 times with calloc blocks freed by the sweep; beyond, blocks would still be
   quicker, but a size class every 8 bytes keeps a chunk of 16 blocks for each size met. */
#define RTMM_STORAGE_LIMIT 1024
extern POINTER RTMM_storage_new (size_t bytes); /* zeroed */
extern void    RTMM_storage_release (POINTER store, size_t bytes);
/* The storage resized, its first bytes kept; the bytes beyond the old ones are not cleared. */
extern POINTER RTMM_storage_resize (POINTER store, size_t bytes, size_t new_bytes);

/* ====== Strings ====== */
extern CHARACTER *RTC2_c_text (OBJREF s);

/* ====== Exceptions ====== */
extern void             RTC4_init (void);
extern void             RTC4_end (void);
extern void             RTC4_free_reserve (void);
extern const CHARACTER *RTC4_last_routine (void);
extern const CHARACTER *RTC4_last_tag (void);
extern INTEGER          RTC4_last_code (void);
/* The explanation a report gives for the exception code. */
extern const CHARACTER *RTC4_explanation (INTEGER code);

/* ====== Signals ======
   The library's own critical sections (allocation, collection, standard I/O) are bracketed
   by RT_signal_hold and RT_signal_release: a signal whose handler would raise is recorded
   while one is open and raised when the outermost one ends. A raise leaves every section. */
extern volatile sig_atomic_t RT_signal_held;
extern volatile sig_atomic_t RT_signal_pending;
extern void                  RT_signal_init (void);
extern void                  RT_signal_deliver (void);
/* Void's object behind a header of that size, on memory that faults when it is read or
   written; a fault there raises "featurecall on void target". The result is the header. */
extern void *RT_void_guard (size_t header);
extern void  RTC4_end_on_overflow (const CHARACTER *routine) __attribute__ ((noreturn));

#define RT_signal_hold() ((void) (RT_signal_held = RT_signal_held + 1))
#define RT_signal_release()                                                                        \
    do {                                                                                           \
        if ((RT_signal_held = RT_signal_held - 1) == 0 && RT_signal_pending) RT_signal_deliver (); \
    } while (0)

/* ====== Services ====== */
extern void RT_timer_init (void);
extern void RT_set_arguments (int argc, char **argv);
extern void RT_read_rcb (void);

/* ====== System layer: the only caller of the C library's file-system functions ======
   Paths: "/" separates, "\\" is accepted on input; there are no drives; names keep their case. */
#define OS_separator      "/"
#define OS_has_drives     0
#define OS_case_sensitive 1

/* RTC4_raise with C texts. */
#define RT_raise_c(routine, tag, code, object)                                                     \
    RTC4_raise ((const CHARACTER *) (routine), (const CHARACTER *) (tag), (code), (object))

/* Access of an opening, kept as two flags so that the union of two openers stays a valid mode. */
#define OS_READ  1
#define OS_WRITE 2

/* A growable text: each function that returns a text owns one, so no two results share. */
typedef struct OS_buffer {
    char  *text;
    size_t capacity;
} OS_buffer;
extern char *OS_buffer_set (OS_buffer *b, const char *text, size_t n);

extern char   *OS_path (const char *path);
extern char   *OS_path_second (const char *path);
extern char   *OS_path_to (OS_buffer *b, const char *path);
extern INTEGER OS_error_code (int error);
extern void    OS_raise_io_error (const char *routine, const char *path) __attribute__ ((noreturn));
extern void    OS_raise_errno (const char *routine, const char *path, int error)
        __attribute__ ((noreturn));
extern INTEGER OS_exists (const char *path);
extern INTEGER OS_can_read (const char *path);
extern INTEGER OS_can_list (const char *path);
extern BOOLEAN OS_is_dir (const char *path);
extern BOOLEAN OS_cluster_exists (const char *path);
extern BOOLEAN OS_is_plain_file (const char *path);
extern INTEGER OS_status (const char *path, int64_t *size, BOOLEAN *cluster);
extern INTEGER OS_stat (const char *path, int64_t *size, REAL *time, INTEGER *mode);
extern INTEGER OS_unlink (const char *path);
extern INTEGER OS_chmod (const char *path, INTEGER mode);
extern INTEGER OS_chdir (const char *path);
extern INTEGER OS_mkdir (const char *path, INTEGER mode);
extern INTEGER OS_rename (const char *old_path, const char *new_path);
extern char   *OS_current_drive (void);
extern INTEGER OS_change_drive (const char *drive);
extern char   *OS_getcwd (void);
extern BOOLEAN OS_same_name (const char *a, const char *b);
extern char   *OS_getenv (const char *name);
extern INTEGER OS_errno (void);
extern INTEGER OS_umask (void);
extern INTEGER OS_perm_from_string (const char *text);
extern char   *OS_perm_to_string (INTEGER mode);
extern INTEGER OS_cluster_perm (const char *text);
extern INTEGER OS_opendir (const char *path, BOOLEAN files);
extern char   *OS_readdir (void);
extern void    OS_closedir (void);

extern INTEGER OS_open_handles; /* system handles open now through OS_open */
extern INTEGER OS_open_flags (const char *mode);
extern INTEGER OS_open (const char *path, INTEGER access, BOOLEAN create, BOOLEAN truncate,
                        int64_t *size);
extern INTEGER OS_mkstemp (char *template_name);
extern INTEGER OS_fchmod (INTEGER fd, INTEGER mode);
extern INTEGER OS_close (INTEGER fd);
extern int64_t OS_pread (INTEGER fd, void *buffer, int64_t n, int64_t offset);
extern int64_t OS_pwrite (INTEGER fd, const void *buffer, int64_t n, int64_t offset);

/* ====== File manager and page cache ====== */
extern void RTFM_set_object_header (INTEGER handle, struct RST3_control *control);
extern void RTFM_flush_path (const char *path);

#define RTCM_PAGE 2048
extern INTEGER RTCM_page_limit; /* pages at most */
extern INTEGER RTCM_pages_allocated;
extern INTEGER RTCM_page_reads; /* reads of pages from files so far, a run of pages being one */
extern INTEGER RTCM_table_size (void);
extern char   *RTCM_get_page (INTEGER fd, INTEGER page, INTEGER *valid, BOOLEAN read);
/* How many pages from the page on, at most most, are not cached. */
extern INTEGER RTCM_absent_pages (INTEGER fd, INTEGER page, INTEGER most);
/* Reads count pages from the page on, none of them cached, in one call into the buffer, and
   keeps each page read in the cache as RTCM_get_page would; the bytes read, fewer at the end
   of the file. */
extern int64_t RTCM_read_pages (INTEGER fd, INTEGER page, INTEGER count, char *buffer);
extern void    put_page (INTEGER fd, INTEGER page, INTEGER length);
extern void    RTCM_flush_file (INTEGER fd);
/* The path of the open file with the system handle, for the reports of the page cache. */
extern const char *RTFM_path_of_fd (INTEGER fd);
extern int     RTCM_drop_file (INTEGER fd);
/* Writes back the handle's dirty pages and keeps them cached: the error number of a failed
   write, 0 when all went well. */
extern int     RTCM_write_back (INTEGER fd);
/* Drops the handle's pages without writing back any. */
extern void    RTCM_discard_file (INTEGER fd);
/* The same for a file handle: its cached changes written back, or dropped unwritten (the size
   is then read from the disk again). */
extern int     RTFM_write_back (INTEGER handle);
extern void    RTFM_discard (INTEGER handle);

/* ====== Object file ======
   The control record in memory; on disk it is 172 little-endian bytes at offset 51, where
   the working fields are zero. */
typedef struct RST3_control {
    INTEGER root, largest_key;
    INTEGER name_heads[17], id_heads[17];
    INTEGER id_counter, end;
    BOOLEAN dirty;
    /* the control record as it was last written to the file, and its end of used space:
       what lies at or beyond that end is named by nothing on disk */
    unsigned char durable[172];
    INTEGER       durable_end;
    /* the puts are settled only when the file is closed: its caller trusts it by other means */
    BOOLEAN settled_at_close;
    /* the bytes that RST3_live_bytes counts, kept as space is taken and records are replaced
       or removed; -1 until known */
    int64_t live;
    /* working fields: name, layout and program descriptor by class id; class id by type word */
    INTEGER  cache_capacity, ids_capacity;
    char   **names;
    char   **layouts;
    ECDESC **descriptors;
    INTEGER *ids_by_class;
    /* working field: inner nodes of the key index as last read or written, decoded; null
       until the first inner node is read */
    struct RST3_kept_nodes *kept;
} RST3_control;

extern void    RST3_encode_control (const RST3_control *control, unsigned char out[172]);
/* Writes back the file's cached changes, then the control record alone when it differs from
   the one on disk; the error number of a failed write, 0 when all went well. */
extern int     RST3_settle (INTEGER handle);
/* From now on the file's changes reach the system in no particular order and are settled when
   it is closed: for a file whose caller does not trust it after a kill or a failed write. */
extern void    RST3_settle_at_close (INTEGER handle);
extern void    RST3_free_control (RST3_control *control);
extern void    RST3_raise_damaged (INTEGER handle, const char *what) __attribute__ ((noreturn));
extern INTEGER RST3_allocate (INTEGER handle, INTEGER size, BOOLEAN aligned);
extern void    RST3_free (INTEGER handle, INTEGER offset, INTEGER size);
extern INTEGER RST3_place_record (INTEGER handle, INTEGER key, INTEGER size);
extern INTEGER RST3_compress (const unsigned char *plain, INTEGER length, unsigned char *out);
extern INTEGER RST3_expand (const unsigned char *packed, INTEGER packed_length, unsigned char *out,
                            INTEGER length);
/* Compaction: the end of used space, the bytes of it that are still live, and the copy of
   a file's class table and records into a new, empty object file. */
extern INTEGER RST3_used_bytes (INTEGER handle);
extern INTEGER RST3_live_bytes (INTEGER handle);
extern int64_t RST3_known_live_bytes (INTEGER handle);
extern void    RST3_assume_live_bytes (INTEGER handle, int64_t live);
extern void    RST3_copy_compact (INTEGER from, INTEGER to);
/* The id the class table gives the name, or 0 while it has none; unlike RST3_class_id it
   never writes the file. */
extern INTEGER RST3_find_class_id (INTEGER handle, const char *name);
/* The bytes of an object file's header: a new file is its header alone, and no object file
   is shorter. */
#define RST3_FILE_HEAD 256

#endif
