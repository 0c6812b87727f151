/* eiffel.h: the interface between generated C and the run-time library run3.
   Types, the object header, class descriptors, routine frames, rescue entries and the names
   that generated code calls; the one header that every generated file includes. */
#ifndef EIFFEL_H
#define EIFFEL_H

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ====== Basic types ====== */

typedef int32_t       INTEGER;
typedef unsigned char CHARACTER;
typedef unsigned char BOOLEAN;
typedef double        REAL;
typedef void         *POINTER;

/* A reference points at an object's first attribute, just behind its header. */
typedef void *OBJREF;

#if !defined(__cplusplus) && !defined(true)
#define true 1
#define false 0
#endif

/* ====== Objects ======
   Every object is preceded by a 16-byte header. The link word is 0 at rest; the collector
   uses it as its mark stack and the object store while it numbers a graph. The type word is
   class number * 2, plus 1 for an expanded object; 0 for Void and for a free block. The epoch
   is the collection epoch in which the object was made or last marked; 0 for a free block. */
typedef struct RTMM_header {
    void    *link;
    uint16_t type;
    uint16_t epoch;
    uint32_t pad;
} RTMM_header;

#define RTMM_HDR(x) (((RTMM_header *) (x)) - 1)
#define ECTYPE(x)   (RTMM_HDR (x)->type)
#define ECNR(x)     ((INTEGER) (ECTYPE (x) >> 1))
#define ECDP(x)     (RTMM_descriptors[ECTYPE (x)])

/* ====== Routine frames ======
   One per running routine with reference locals. The frames form a chain from the root frame
   (RTMM_set_root) through each callee; the collector marks from every local of every frame in
   it. A routine links its frame `_mf` into its caller's `_cf` on entry and cuts that link on
   return. */
typedef struct RTF {
    OBJREF     *refs;  /* the routine's reference locals */
    int16_t     count; /* how many */
    INTEGER     stop;  /* RTMM_stop as it was when a rescue entry was taken */
    struct RTF *link;  /* the callee's frame, null at the end of the chain */
    INTEGER     rec;   /* EFrec as it was when a rescue entry was taken */
} RTF;

/* The caller's link is set before the frame's own, so a frame named as its own caller (the
   start-up's) still ends the chain. */
#define RTF_sl(n, r, cf)                                                                           \
    ((cf)->link = &_mf, _mf.refs = (OBJREF *) (r), _mf.count = (int16_t) (n), _mf.link = (RTF *) 0)
/* Debug code names each routine it enters, so that a stack overflow's report can name it. */
extern const char *RT_routine_entered;
#define RTF_sc       ((void) 0)
#define RTF_sn(name) ((void) (RT_routine_entered = (name)))
#define RTF_return   (_cf->link = (RTF *) 0)
/* A rescue entry saves the collector hold-off and the assertion nesting, both of which an
   exception may leave raised (an assertion routine that fails does not lower them), and the
   rescue restores them. */
#define RTF_sg      (_mf.stop = RTMM_stop, _mf.rec = EFrec)
#define RTF_sr      ((void) 0)
#define RTF_restore (RTMM_stop = _mf.stop, EFrec = _mf.rec, _mf.link = (RTF *) 0)

/* ====== Class descriptors ====== */
typedef struct ECDESC ECDESC;
struct ECDESC {
    INTEGER   f1;         /* class number */
    INTEGER   f2;         /* height in the inheritance graph */
    INTEGER   f3;         /* object size: size of the attribute struct */
    INTEGER   f4;         /* size class, set by RTMM_notify */
    INTEGER  *f5;         /* offsets of reference attributes, ended by -1; or null */
    BOOLEAN   f6;         /* expanded flag */
    BOOLEAN  *f7[8];      /* monitoring flags: pre, post, class, linv, lvar, db, chk, trace */
    ECDESC  **f8;         /* parent descriptors, ended by null; or null */
    ECDESC   *f9;         /* expanded twin */
    char    **f10;        /* debug keys, or null */
    BOOLEAN **f11;        /* debug flags of f10, or null */
    char     *f12;        /* class name */
    void (*f13) (OBJREF); /* reference initialiser */
    void (*f14) (RTF *, OBJREF);   /* creation hook, RT_null when none */
    void (*f15) (RTF *, OBJREF);   /* post-retrieve hook, or null */
    char    *f20;                  /* attribute type letters: ' ' or 'e', then one per attribute */
    INTEGER *f21;                  /* attribute offsets in the order of f20, or null */
    char   **f22;                  /* attribute names in the same order, or null */
};

/* ====== Object memory ====== */
extern INTEGER  RTMM_stop;        /* collection is refused while non-zero */
extern OBJREF   VOIDREF;          /* the Void object */
extern ECDESC **RTMM_descriptors; /* indexed by type word */

extern void    RTMM_init (void);
extern void    RTMM_notify (ECDESC *cd, ECDESC *ecd);
extern void    RTMM_run (void);
extern ECDESC *RTMM_class_by_name (const char *name, BOOLEAN raise);
extern OBJREF  RTMM_create (ECDESC *d);
extern void    RTMM_protect (OBJREF *first, INTEGER count);
extern void    RTMM_set_root (RTF *frame);
/* A frame for code that has none to give (the C-callable wrapper of a routine): linked
   behind the chain's last frame, or made the root of an empty chain; the result, the last
   frame before it, is what RTMM_cut_frames takes to unlink it again. */
extern RTF    *RTMM_link_frame (RTF *frame);
extern void    RTMM_cut_frames (RTF *last);
extern void    RTMM_collection_on (void);
extern void    RTMM_collection_off (void);

extern void *OS_alloc (size_t size);
extern void *OS_malloc (size_t size);
extern void *OS_realloc (void *block, size_t size);
extern void  OS_free (void *block);
extern void  OS_memcpy (void *target, const void *source, INTEGER n);

/* ====== Exceptions ======
   A rescue entry is one jump buffer; generated code declares `RT_jmp_buf *_env`, takes an
   entry with RTC4_push and calls setjmp (_env). */
typedef __typeof__ (((jmp_buf *) 0)[0][0]) RT_jmp_buf;

#define PRECONDITION          10001
#define POSTCONDITION         10002
#define CLASS_INVARIANT       10003
#define LOOP_VARIANT          10004
#define LOOP_INVARIANT        10005
#define CHECK_INSTRUCTION     10006
#define INVALID_INSPECT_VALUE 10007
#define VOID_CALL_TARGET      10009
#define REMOVED_ROUTINE       10035

extern INTEGER EFrec; /* non-zero while assertions are checked */

extern RT_jmp_buf *RTC4_push (void);
extern void        RTC4_pop (void);
extern void        RTC4_fail (void);
extern void RTC4_raise (const CHARACTER *routine, const CHARACTER *tag, INTEGER code, OBJREF object)
        __attribute__ ((noreturn));
extern void RTC4_report (const CHARACTER *routine, const CHARACTER *tag, INTEGER code,
                         OBJREF object);
extern void RTsjp (char *local);

/* ====== Strings and object operations ====== */

/* A row of an inspect table: the branch for values lower..upper; rows ascend. */
typedef struct ETABLE {
    INTEGER code;
    INTEGER lower;
    INTEGER upper;
} ETABLE;

extern OBJREF RTC2_create (CHARACTER *literal);
/* A string sharing the count characters of a literal, NULs inside it included, until its first
   change: a literal's bytes are read-only. */
extern OBJREF  RTC2_literal (CHARACTER *literal, INTEGER count);
extern OBJREF  RTC11_reverse_assign (ECDESC *target, OBJREF source);
extern OBJREF  RTC11_assign (ECDESC *twin, OBJREF source);
extern OBJREF  RTC11_expand (OBJREF a);
extern BOOLEAN RTC11_is_equal (OBJREF left, OBJREF right);
extern void    RTC11_typecheck (ECDESC *d, OBJREF argument, const char *routine, INTEGER position);
extern INTEGER RTC11_inspect (ETABLE *table, INTEGER rows, INTEGER value);

/* ====== Bit values and manifest arrays ======
   A BIT n value is an expanded object of class `bit_n`: its count and a character area of
   (n + 7) / 8 bytes, bit 1 in the highest bit of byte 0. A manifest array is called with
   RTMM_stop raised while its elements were evaluated; the function lowers it once the array
   (indices from 1) stands. Its CHARACTER and BOOLEAN elements are read as int. */
extern OBJREF RTC3_make (INTEGER n);
extern OBJREF RTC3_l_make (CHARACTER *text);
extern void   RTC3_reset (OBJREF x);
extern OBJREF RTCA_mi (INTEGER count, ECDESC *d, ...);
extern OBJREF RTCA_mc (INTEGER count, ECDESC *d, ...);
extern OBJREF RTCA_mr (INTEGER count, ECDESC *d, ...);
extern OBJREF RTCA_mb (INTEGER count, ECDESC *d, ...);
extern OBJREF RTCA_ma (INTEGER count, ECDESC *d, ...);

/* ====== Function-pointer types of selector results, by result type ====== */
typedef INTEGER (*EPI) ();
typedef REAL (*EPR) ();
typedef CHARACTER (*EPC) ();
typedef BOOLEAN (*EPB) ();
typedef POINTER (*EPP) ();
typedef OBJREF (*EPO) ();
typedef void (*EPV) ();

/* ====== Monitoring: invariant checks, source lines, system validity, trace, profile ======
   The monitoring flags of a class start false and nothing switches them on, so this code stays
   dormant: the invariant may always be checked, and no source line is recorded. */
#define RTF_ic       1
#define RTF_inv      1
#define REIC         ((void) 0)
#define RDIC         ((void) 0)
#define ESLINE(line) ((void) 0)

extern BOOLEAN EFsysval; /* arguments are checked against their declared types when set */
/* Entry: routine name, one type letter per argument, the arguments; exit: routine name, the
   result's type letter ("" for a procedure), the result. */
extern void RTTR1 (const char *routine, const char *letters, ...);
extern void RTTR2 (const char *routine, const char *letter, ...);
#ifdef EPROFILE
extern void _eprof_end (void);
#endif

/* ====== Basic values boxed and unboxed, powers ====== */
extern OBJREF    RTC6_create (INTEGER v);
extern OBJREF    RTC7_create (CHARACTER v);
extern OBJREF    RTC8_create (BOOLEAN v);
extern OBJREF    RTC9_create (REAL v);
extern INTEGER   RTTC_O2I (OBJREF o);
extern CHARACTER RTTC_O2C (OBJREF o);
extern BOOLEAN   RTTC_O2B (OBJREF o);
extern REAL      RTTC_O2R (OBJREF o);
extern INTEGER   RTC6_power (INTEGER base, INTEGER exponent);
extern REAL      RTC9_power (REAL base, INTEGER exponent);
/* INTEGER quotient and remainder that wrap where C's operators trap: the smallest INTEGER
   divided by -1 gives itself, its remainder 0. A zero divisor still raises the
   floating-point signal. */
static inline INTEGER RT_quotient (INTEGER a, INTEGER b) {
    return b == -1 ? (INTEGER) (0u - (uint32_t) a) : a / b;
}
static inline INTEGER RT_remainder (INTEGER a, INTEGER b) { return b == -1 ? 0 : a % b; }

/* ====== Bitwise operations of class INTEGER ====== */
extern INTEGER c_bit_and (INTEGER a, INTEGER b);
extern INTEGER c_bit_or (INTEGER a, INTEGER b);
extern INTEGER c_bit_not (INTEGER a);

/* ====== Start and end, signals ====== */
extern INTEGER RT_exit_code;

extern void    RT_start (int argc, char **argv);
extern void    RT_end (INTEGER code);
extern void    RT_set_exit_code (INTEGER code);
extern void    RT_set_exit_hook (void (*hook) (void));
extern void    RT_catch_signal (INTEGER code);
extern void    RT_raise_on_signal (INTEGER code);
extern INTEGER RT_last_signal (void);
extern void    RT_null (RTF *cf, OBJREF current);

/* ====== File manager: integer handles over paths, one per distinct path ====== */
struct RST3_control;

extern INTEGER              RTFM_handle_limit; /* system handles open at once */
extern INTEGER              RTFM_open (const char *path, const char *mode, BOOLEAN truncate);
extern void                 RTFM_close (INTEGER handle);
extern INTEGER              RTFM_read (INTEGER handle, void *buffer, INTEGER n);
extern void                 RTFM_write (INTEGER handle, const void *buffer, INTEGER n);
extern void                 RTFM_seek (INTEGER handle, INTEGER position);
extern INTEGER              RTFM_size (INTEGER handle);
extern INTEGER              RTFM_file_size (INTEGER handle);
extern struct RST3_control *RTFM_object_header (INTEGER handle);
extern char                *RTFM_path (INTEGER handle);
extern BOOLEAN              RTFM_is_open (const char *path);
extern void                 RTFM_close_all (void);
/* A temporary file: removed when the program ends unless discarded before; discarding closes
   the handle (0 for none) without writing back its cached pages and removes the file. Neither
   raises. */
extern void                 RTFM_remove_at_end (const char *path);
extern void                 RTFM_discard_file (INTEGER handle, const char *path);

/* ====== File system: files and clusters by portable path ====== */
extern void    RTFS_add_file (const char *path, const char *rights);
extern void    RTFS_remove_file (const char *path);
extern BOOLEAN RTFS_file_exists (const char *path);
extern INTEGER RTFS_file_count (const char *path);
extern REAL    RTFS_file_time (const char *path);
extern char   *RTFS_file_perm (const char *path);
extern BOOLEAN RTFS_has_readperm (const char *path);
extern void    RTFS_rename_file (const char *old_path, const char *new_path);
extern void    RTFS_copy_file (const char *source, const char *target);
extern BOOLEAN RTFS_same (const char *first, const char *second);
extern char   *RTFS_current_cluster (void);
extern void    RTFS_add_cluster (const char *path, const char *rights);
extern BOOLEAN RTFS_cluster_exists (const char *path);
extern void    RTFS_change_cluster (const char *path);
extern BOOLEAN RTFS_has_listperm (const char *path);
extern void    RTFS_open_cluster (const char *path, BOOLEAN files);
extern char   *RTFS_read_cluster (void);
extern void    RTFS_close_cluster (void);
extern char   *RTFS_temp_name (void);
extern char   *RTFS_path_prefix (const char *path);
extern char   *RTFS_path_suffix (const char *path);
extern char   *RTFS_path_join (const char *directory, const char *name);
extern char   *RTFS_absolute_path (const char *path);
extern BOOLEAN RTFS_same_path (const char *a, const char *b);

/* ====== Object file: records of bytes under integer keys, and the class table ======
   A record is a 12-byte head (object count, stored size, plain length) and its entries.
   Writing: RST3_begin_record with the count and the whole length, RST3_write the entries,
   RST3_end_record. Reading: RST3_open_record (false when the key has none), RST3_read.
   Records under 65472 bytes are built in memory and compressed; longer ones are streamed. */
#define RST3_HEAD           12
#define RST3_COMPRESS_LIMIT 65472

typedef struct RST3_writer {
    INTEGER        handle, key, length, written, offset, used;
    unsigned char *buffer;
} RST3_writer;

typedef struct RST3_reader {
    INTEGER        handle, objects, length, at, window_start, window_length;
    int64_t        offset;
    unsigned char *window;
} RST3_reader;

extern void        RTFM_connect_object_file (INTEGER handle);
extern INTEGER     RST3_lookup_key (INTEGER handle, INTEGER key);
extern void        RST3_remove_key (INTEGER handle, INTEGER key);
extern INTEGER     RST3_class_id (INTEGER handle, const char *name, const char *layout);
extern const char *RST3_class_name (INTEGER handle, INTEGER id);
extern const char *RST3_class_layout (INTEGER handle, INTEGER id);
extern INTEGER     RST3_last_class_id (INTEGER handle);
extern void        RST3_begin_record (RST3_writer *w, INTEGER handle, INTEGER key, INTEGER objects,
                                      INTEGER length);
extern void        RST3_write (RST3_writer *w, const void *bytes, INTEGER n);
extern void        RST3_end_record (RST3_writer *w);
extern void        RST3_put_record (INTEGER handle, INTEGER key, const unsigned char *record,
                                    INTEGER length);
extern BOOLEAN     RST3_open_record (RST3_reader *r, INTEGER handle, INTEGER key);
extern void        RST3_read (RST3_reader *r, void *bytes, INTEGER n);
extern INTEGER     RST3_read_integer (RST3_reader *r);
extern const INTEGER *RST3_keys (INTEGER handle, INTEGER *count);

/* ====== Object store: graphs of objects under keys, and the file classes' externals ====== */
extern void    RST3_put (INTEGER handle, OBJREF object, INTEGER key);
extern OBJREF  RST3_get (INTEGER handle, INTEGER key);
extern INTEGER RST3_put_class (INTEGER handle, ECDESC *d);
extern ECDESC *RST3get_class (INTEGER handle, INTEGER id);
extern void    RT_file_connect (INTEGER handle, OBJREF area);
extern void    RT_file_close (INTEGER handle);
extern void    RT_file_read_item (INTEGER handle, OBJREF area, INTEGER i);
extern void    RT_file_write_item (INTEGER handle, OBJREF area, INTEGER i);
extern void RT_file_read_range (INTEGER handle, OBJREF area, POINTER buffer, INTEGER i, INTEGER j);
extern void RT_file_write_range (INTEGER handle, OBJREF area, POINTER buffer, INTEGER i, INTEGER j);
extern INTEGER RT_file_count (INTEGER handle, OBJREF area);

#ifdef __cplusplus
}
#endif

#endif
