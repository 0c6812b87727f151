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
extern INTEGER RTMM_zor_integer, RTMM_zor_character, RTMM_zor_boolean, RTMM_zor_real, RTMM_zor_reference;

extern size_t   RTMM_threshold;        /* chunk and area bytes below which no collection runs */
extern size_t   RTMM_chunk_bytes;      /* bytes of all chunks, headers included */
extern uint16_t RTMM_epoch;            /* current collection epoch, 1..200 */

/* Runs a collection unless RTMM_stop forbids it; true when one ran. */
extern BOOLEAN  RTMM_collect (void);
extern int      RTMM_compare_names (const void *a, const void *b);

/* ====== Storage areas ====== */
extern size_t   RT_area_bytes;         /* bytes of owned element storage of all areas */
extern void     zor_dispose (OBJREF area);

/* ====== Strings ====== */
extern CHARACTER *RTC2_c_text (OBJREF s);

/* ====== Exceptions ====== */
extern void     RTC4_init (void);
extern void     RTC4_end (void);
extern void     RTC4_free_reserve (void);
extern const CHARACTER *RTC4_last_routine (void);
extern const CHARACTER *RTC4_last_tag (void);
extern INTEGER          RTC4_last_code (void);

/* ====== Signals ======
   The library's own critical sections (allocation, collection, standard I/O) are bracketed
   by RT_signal_hold and RT_signal_release: a signal whose handler would raise is recorded
   while one is open and raised when the outermost one ends. A raise leaves every section. */
extern volatile sig_atomic_t RT_signal_held;
extern volatile sig_atomic_t RT_signal_pending;
extern void     RT_signal_init (void);
extern void     RT_signal_deliver (void);

#define RT_signal_hold()    ((void) (RT_signal_held = RT_signal_held + 1))
#define RT_signal_release() \
    do { if ((RT_signal_held = RT_signal_held - 1) == 0 && RT_signal_pending) RT_signal_deliver (); } while (0)

/* ====== Services ====== */
extern void     RT_timer_init (void);
extern void     RT_set_arguments (int argc, char **argv);
extern void     RT_read_rcb (void);

#endif
