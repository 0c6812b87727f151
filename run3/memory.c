/* memory.c: object memory. The class registry, the only allocator of objects, the Void
   object, the root set and a non-moving mark-and-sweep collector that sweeps lazily, one
   size class at a time. */
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include "runtime.h"

/* The leak checker of AddressSanitizer scans the mapped segments for the pointers that the
   objects hold, as it scans the C library's heap (gcc and clang say it in their own ways). */
#if defined(__SANITIZE_ADDRESS__)
#define LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEAK_CHECKED 1
#endif
#endif
#ifdef LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#define SEGMENT_MAPPED(p, size)   __lsan_register_root_region (p, size)
#define SEGMENT_UNMAPPED(p, size) __lsan_unregister_root_region (p, size)
#else
#define SEGMENT_MAPPED(p, size)
#define SEGMENT_UNMAPPED(p, size)
#endif

#define HEADER_SIZE ((INTEGER) sizeof (RTMM_header))
#define TABLE_STEP  16          /* growth of the registry tables */
#define EPOCH_LIMIT 200         /* the epoch restarts after this many collections */
#define RATIO_LIMIT 2.5         /* collect for a size class only when at most 40 % of it was live */
#define SIZE_LIMIT  1000000000u /* largest block OS_alloc hands out */
/* Pacing: after a collection the next one waits until the chunk and area bytes made since
   reach this many times the bytes it found live plus PACING_SLACK, so marking costs at most
   1 / PACING_FACTOR of a live byte per byte made, and the heap grows to about
   1 + PACING_FACTOR times its live size plus the slack between two marks (a size class
   mostly live at its sweep waits for the ratio rule as well, as long as the heap stays
   within that much of the recent live size). Measured with a list grown to
   80,000 live nodes (3 MB) among 16 million temporaries: factor 1 marks 644 times, peaks at
   7.6 MB and takes 24 ns per allocation; 0.5 marks 1142 times, peaks at 6.1 MB and takes
   34 ns; at 10,000 nodes 21 and 25 ns. */
#define PACING_FACTOR 0.5
/* The slack keeps a small live set from being marked after every few hundred kilobytes: 30
   million temporaries beside a list growing to 30,000 nodes (1 MB, each node a cache miss
   to mark) take 0.54 s with 300,000 bytes of slack, 0.39-0.43 s with 1 MiB, 0.40-0.42 s
   with 2 MiB and 0.40-0.50 s with 4 MiB, peaking at 6, 8, 11 and 15 MB: beyond 1 MiB the
   blocks made between two marks no longer stay in the cache. A larger threshold is the
   slack. */
#define PACING_SLACK ((size_t) 1 << 20)

/* ====== Registry ====== */

ECDESC       **RTMM_descriptors;
static INTEGER descriptor_capacity;
/* What the collector and the allocator need to know of each type word, worked out once at
   registration: a descriptor does not change once its class is registered. */
#define TYPE_AREA  1 /* a storage area: its element storage is released when it dies */
#define TYPE_INIT  2 /* new objects get the reference initialiser */
#define TYPE_HELD  4 /* the initialiser or the creation hook may allocate */
#define AREA_SHIFT 3 /* above the flags: which of the areas below a storage area's class is */
static uint8_t *type_flags;

RTMM_name_entry *RTMM_names;
INTEGER          RTMM_name_count;
static INTEGER   name_capacity;

INTEGER RTMM_zor_integer = -2, RTMM_zor_character = -2, RTMM_zor_boolean = -2, RTMM_zor_real = -2,
        RTMM_zor_reference = -2;

/* Where each storage-area class keeps its element count, literal flag and element storage,
   and the bytes of one element: the collector reads a reference area's elements and counts
   the owned storage of every live area. */
typedef struct area_layout {
    INTEGER count, lit, store;
    size_t  element;
} area_layout;
enum { AREA_REFERENCE, AREA_INTEGER, AREA_CHARACTER, AREA_BOOLEAN, AREA_REAL, AREA_KINDS };
static area_layout areas[AREA_KINDS];

static ECDESC none_descriptor;

/* ====== Size classes, chunks and segments ======
   A chunk holds blocks of one size class in address order behind its header. A free block
   is zero but for its link word, which holds the next free block; the blocks of the newest
   chunk that were not yet handed out are all zero, and a collection makes them free blocks.
   New objects need no zeroing of their own: dead blocks are zeroed in runs as they are swept,
   and a chunk taken from the spare list or from reused pages whole. Chunks are carved from segments, large blocks mapped from the
   system; a chunk that a sweep finds empty goes to its size class's spare list, and a segment
   none of whose chunks holds blocks is taken out of the spare lists whole, kept idle for any
   size class or given back to the system. */
typedef struct segment {
    struct segment *next;    /* in the list of idle segments */
    size_t          size;    /* bytes mapped */
    size_t          carved;  /* bytes from the segment's start up to its first uncarved byte */
    size_t          touched; /* the most bytes ever carved: the pages beyond were never used */
    INTEGER         in_use;  /* chunks of the segment in the chunk list of a size class */
} segment;

typedef struct chunk {
    struct chunk *newer; /* in the chunk list of its size class, or in its spare list */
    struct chunk *older;
    segment      *segment;
    INTEGER       count;
    INTEGER       size;
} chunk;

typedef struct size_class {
    INTEGER      block_size;
    RTMM_header *free;
    char        *fresh, *fresh_end;       /* the blocks of the newest chunk not yet handed out */
    chunk       *chunks;                  /* newest first */
    chunk       *spare;                   /* empty chunks kept for this size class */
    chunk       *sweep;                   /* the next chunk to sweep */
    INTEGER      live;                    /* blocks found live at the last sweep */
    INTEGER      total;                   /* blocks in the chunks */
    INTEGER      sweep_live, sweep_total; /* the counts of the sweep under way */
    BOOLEAN      sweep_pending;
} size_class;

static size_class *classes;
static INTEGER     class_count, class_capacity;
/* The size class of each block size up to that of the largest storage block, by block size / 8:
   its number + 1, 0 while there is none. */
#define SMALL_BLOCK_LIMIT ((RTMM_STORAGE_LIMIT + HEADER_SIZE + 7) & ~7)
static INTEGER class_by_size[SMALL_BLOCK_LIMIT / 8 + 1];

/* ====== Root set and counters ====== */
typedef struct range {
    OBJREF *first;
    INTEGER count;
} range;

static RTF    *root;
static range  *ranges;
static INTEGER range_count, range_capacity;

INTEGER        RTMM_stop;
OBJREF         VOIDREF;
size_t         RTMM_threshold = 300000;
size_t         RTMM_chunk_bytes;
uint16_t       RTMM_epoch = 1;
size_t         RT_area_bytes;
static BOOLEAN collection_on = true;
static BOOLEAN sweep_eagerly;
static void   *void_link_word;

/* Pacing: the bytes the last collection found live, the chunk bytes made since, and the area
   bytes from which area storage made since is counted (lowered by the storage that sweeps
   release, so that storage made and released again still counts as made). */
static size_t live_bytes, chunk_bytes_made, area_bytes_base;
/* The live bytes of the recent collections: each collection lowers it by a 64th and raises
   it to the live bytes it found. A heap that fills and empties in cycles (a large structure
   built again and again) is found nearly empty at some collections: the idle memory it keeps
   and the heap it may reach before a collection are measured against this, not the low
   point (a list of 4 million nodes built 13 times mapped 1,120 MB and gave back 960 MB). */
static size_t recent_live;
/* The bytes of RT_area_bytes that lie in storage blocks, hence in chunks already. */
static size_t storage_bytes;

/* The bytes of area storage outside the chunks. */
static size_t outside_bytes (void) { return RT_area_bytes - storage_bytes; }
static size_t collections;

/* ====== Allocation from the C library ====== */

static void memory_failure (const char *tag) {
    RTC4_free_reserve ();
    RTC4_raise ((const CHARACTER *) "OS_alloc / OS_realloc", (const CHARACTER *) tag, 0, VOIDREF);
}

/* Requests round up to a multiple of 8, at least 8. */
static size_t rounded (size_t size) {
    if (size > SIZE_LIMIT) memory_failure ("Requested memory block is bigger than 64 Kbytes");
    return size < 8 ? 8 : (size + 7) & ~(size_t) 7;
}

void *OS_alloc (size_t size) {
    size_t n = rounded (size);
    RT_signal_hold ();
    void *p = calloc (1, n);
    RT_signal_release ();
    if (p == NULL) memory_failure ("Out of memory");
    return p;
}

void *OS_malloc (size_t size) {
    size_t n = rounded (size);
    RT_signal_hold ();
    void *p = malloc (n);
    RT_signal_release ();
    if (p == NULL) memory_failure ("Out of memory");
    return p;
}

void *OS_realloc (void *block, size_t size) {
    if (block == NULL) return OS_alloc (size);
    size_t n = rounded (size);
    RT_signal_hold ();
    void *p = realloc (block, n);
    RT_signal_release ();
    if (p == NULL) memory_failure ("Out of memory");
    return p;
}

void OS_free (void *block) {
    RT_signal_hold ();
    free (block);
    RT_signal_release ();
}

/* ====== Registry ====== */

void RTMM_init (void) {
    none_descriptor.f12 = "none";
    none_descriptor.f14 = RT_null;
    char        *v = RT_void_guard ((size_t) HEADER_SIZE);
    RTMM_header *h = (RTMM_header *) v;
    h->link = &void_link_word;
    VOIDREF = v + HEADER_SIZE;
}

static void grow_descriptors (INTEGER needed) {
    RTMM_descriptors = OS_realloc (RTMM_descriptors, (size_t) needed * sizeof (ECDESC *));
    type_flags = OS_realloc (type_flags, (size_t) needed);
    memset (RTMM_descriptors + descriptor_capacity, 0,
            (size_t) (needed - descriptor_capacity) * sizeof (ECDESC *));
    memset (type_flags + descriptor_capacity, 0, (size_t) (needed - descriptor_capacity));
    descriptor_capacity = needed;
}

static void add_name (const char *name, ECDESC *d) {
    if (RTMM_name_count + 2 > name_capacity) {
        name_capacity += TABLE_STEP;
        RTMM_names = OS_realloc (RTMM_names, (size_t) name_capacity * sizeof (RTMM_name_entry));
    }
    RTMM_names[RTMM_name_count].name = name;
    RTMM_names[RTMM_name_count].descriptor = d;
    RTMM_name_count++;
}

static INTEGER attribute_offset (ECDESC *d, const char *name) {
    for (INTEGER i = 0; d->f22 != NULL && d->f20 != NULL && d->f20[i + 1] != '\0'; i++)
        if (strcmp (d->f22[i], name) == 0) return d->f21[i];
    return -1;
}

/* Remembers the storage-area classes and their layouts; the kind of area, or -1 for any
   other class. */
static int note_storage_area (ECDESC *cd) {
    static const struct {
        const char *name;
        INTEGER    *number;
        size_t      element;
    } kinds[AREA_KINDS] = {
            [AREA_REFERENCE] = {"zor_spec", &RTMM_zor_reference, sizeof (OBJREF)},
            [AREA_INTEGER] = {"_i_zor_spec", &RTMM_zor_integer, sizeof (INTEGER)},
            [AREA_CHARACTER] = {"_c_zor_spec", &RTMM_zor_character, sizeof (CHARACTER)},
            [AREA_BOOLEAN] = {"_b_zor_spec", &RTMM_zor_boolean, sizeof (BOOLEAN)},
            [AREA_REAL] = {"_r_zor_spec", &RTMM_zor_real, sizeof (REAL)},
    };
    for (int k = 0; k < AREA_KINDS; k++)
        if (strcmp (cd->f12, kinds[k].name) == 0) {
            *kinds[k].number = cd->f1;
            areas[k].count = attribute_offset (cd, "count");
            areas[k].lit = attribute_offset (cd, "lit");
            areas[k].store = attribute_offset (cd, "store");
            areas[k].element = kinds[k].element;
            return k;
        }
    return -1;
}

static BOOLEAN has_hook (ECDESC *d) { return d->f6 && d->f14 != NULL && d->f14 != RT_null; }

static INTEGER size_class_of (INTEGER block_size) {
    if (block_size <= SMALL_BLOCK_LIMIT && class_by_size[block_size / 8] != 0)
        return class_by_size[block_size / 8] - 1;
    for (INTEGER i = 0; i < class_count; i++)
        if (classes[i].block_size == block_size) return i;
    if (block_size <= SMALL_BLOCK_LIMIT) class_by_size[block_size / 8] = class_count + 1;
    if (class_count == class_capacity) {
        class_capacity += TABLE_STEP;
        classes = OS_realloc (classes, (size_t) class_capacity * sizeof (size_class));
    }
    size_class *c = &classes[class_count];
    memset (c, 0, sizeof *c);
    c->block_size = block_size;
    return class_count++;
}

/* An object of object size 0 is neither zeroed nor initialised; a class's creation hook runs
   only for the objects of its expanded twin. */
static uint8_t flags_of (ECDESC *d, INTEGER block_size, int area) {
    BOOLEAN init = block_size != HEADER_SIZE && d->f5 != NULL && d->f13 != NULL;
    BOOLEAN allocates = init && d->f20 != NULL && d->f20[0] == 'e';
    return (uint8_t) ((area >= 0 ? TYPE_AREA | area << AREA_SHIFT : 0) | (init ? TYPE_INIT : 0) |
                      (allocates || has_hook (d) ? TYPE_HELD : 0));
}

void RTMM_notify (ECDESC *cd, ECDESC *ecd) {
    int     area = note_storage_area (cd);
    INTEGER t = cd->f1 * 2;
    if (t + 1 >= descriptor_capacity) grow_descriptors (t + TABLE_STEP);
    RTMM_descriptors[0] = RTMM_descriptors[1] = &none_descriptor;
    RTMM_descriptors[t] = cd;
    RTMM_descriptors[t + 1] = ecd;
    add_name (cd->f12, cd);
    if (strcmp (ecd->f12, cd->f12) != 0) add_name (ecd->f12, ecd);
    INTEGER s = (cd->f3 + HEADER_SIZE + 7) & ~7;
    cd->f4 = ecd->f4 = size_class_of (s);
    type_flags[t] = flags_of (cd, s, area);
    type_flags[t + 1] = flags_of (ecd, s, area);
}

/* strcmp compares the bytes as unsigned characters. */
int RTMM_compare_names (const void *a, const void *b) {
    return strcmp (((const RTMM_name_entry *) a)->name, ((const RTMM_name_entry *) b)->name);
}

void RTMM_run (void) {
    qsort (RTMM_names, (size_t) RTMM_name_count, sizeof (RTMM_name_entry), RTMM_compare_names);
    RT_read_rcb ();
}

ECDESC *RTMM_class_by_name (const char *name, BOOLEAN raise) {
    INTEGER low = 0, high = RTMM_name_count - 1;
    while (low <= high) {
        INTEGER mid = low + (high - low) / 2;
        int     c = strcmp (RTMM_names[mid].name, name);
        if (c == 0) return RTMM_names[mid].descriptor;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    if (raise == 1)
        RTC4_raise ((const CHARACTER *) "File I/O", (const CHARACTER *) name, 10034, VOIDREF);
    return NULL;
}

/* ====== Root set ====== */

void RTMM_protect (OBJREF *first, INTEGER count) {
    if (range_count == range_capacity) {
        range_capacity += TABLE_STEP;
        ranges = OS_realloc (ranges, (size_t) range_capacity * sizeof (range));
    }
    ranges[range_count].first = first;
    ranges[range_count].count = count;
    range_count++;
}

void RTMM_set_root (RTF *frame) { root = frame; }

/* A rescue that has no frame of its own (the compiler's bridge) notes the chain's last frame
   when it takes its entry and cuts the chain there after a raise: the frames linked below it
   lie on the stack that the long jump left. */
RTF *RTMM_last_frame (void) {
    RTF *f = root;
    while (f != NULL && f->link != NULL) f = f->link;
    return f;
}

RTF *RTMM_link_frame (RTF *frame) {
    RTF *last = RTMM_last_frame ();
    frame->refs = NULL;
    frame->count = 0;
    frame->link = NULL;
    if (last == NULL)
        root = frame;
    else
        last->link = frame;
    return last;
}

void RTMM_cut_frames (RTF *last) {
    if (last == NULL)
        root = NULL;
    else
        last->link = NULL;
}

void RTMM_collection_on (void) { collection_on = true; }

void RTMM_collection_off (void) { collection_on = false; }

size_t RTMM_collections (void) { return collections; }

/* ====== Marking ======
   No recursion and no extra memory: the last grey object found is held aside and marked next,
   so that a chain of objects is followed without the stack; the link words of the other grey
   objects form the work stack, whose bottom is the address of `sentinel`, which no object
   has. Every object marked adds its block, and a storage area its owned element storage, to
   the live bytes. */
static char sentinel;
#define STACK_BOTTOM ((RTMM_header *) (void *) &sentinel)
static RTMM_header *top, *held;

static inline void visit (OBJREF x) {
    if (x == NULL) return;
    RTMM_header *h = RTMM_HDR (x);
    if (h->epoch != RTMM_epoch) {
        h->epoch = RTMM_epoch;
        if (held != NULL) {
            held->link = top;
            top = held;
        }
        held = h;
    }
}

/* The bytes of an area's owned storage, 0 when it owns none. */
static size_t area_storage (const char *obj, const area_layout *a) {
    INTEGER n = *(const INTEGER *) (obj + a->count);
    if (n <= 0 || *(const BOOLEAN *) (obj + a->lit) || *(POINTER const *) (obj + a->store) == NULL)
        return 0;
    return (size_t) n * a->element;
}

static size_t storage_block_size (size_t bytes) { return (bytes + HEADER_SIZE + 7) & ~(size_t) 7; }

/* Marks a live area's storage block; the bytes its owned storage takes. */
static size_t mark_storage (const char *obj, const area_layout *a) {
    size_t bytes = area_storage (obj, a);
    if (bytes == 0 || bytes > RTMM_STORAGE_LIMIT) return bytes;
    RTMM_HDR (*(POINTER const *) (obj + a->store))->epoch = RTMM_epoch;
    return storage_block_size (bytes);
}

/* What marking needs of the type of the object before is kept at hand: objects of one type
   often follow each other (a list), and the next one is then marked without waiting for the
   loads of its descriptor. */
static void mark_from (OBJREF x) {
    RTMM_header   *h = RTMM_HDR (x);
    size_t         bytes = 0, size = 0;
    unsigned       type = UINT16_MAX + 1u;
    uint8_t        flags = 0;
    const INTEGER *references = NULL;
    h->epoch = RTMM_epoch;
    held = h;
    top = STACK_BOTTOM;
    for (;;) {
        RTMM_header *o = held;
        if (o != NULL)
            held = NULL;
        else if (top != STACK_BOTTOM) {
            o = top;
            top = o->link;
        } else
            break;
        o->link = NULL;
        char *obj = (char *) (o + 1);
        if (o->type != type) {
            const ECDESC *d = RTMM_descriptors[o->type];
            type = o->type;
            size = (size_t) ((d->f3 + HEADER_SIZE + 7) & ~7);
            flags = type_flags[type];
            references = d->f5;
        }
        bytes += size;
        if (flags & TYPE_AREA) {
            const area_layout *a = &areas[flags >> AREA_SHIFT];
            bytes += mark_storage (obj, a);
            if (a == &areas[AREA_REFERENCE]) {
                INTEGER n = *(INTEGER *) (obj + a->count);
                OBJREF *elements = *(OBJREF **) (obj + a->store);
                for (INTEGER i = 0; i < n; i++) visit (elements[i]);
                continue;
            }
        }
        if (references != NULL)
            for (const INTEGER *r = references; *r >= 0; r++) visit (*(OBJREF *) (obj + *r));
    }
    live_bytes += bytes;
}

static void mark_roots (OBJREF *refs, INTEGER count) {
    for (INTEGER i = 0; i < count; i++) {
        OBJREF x = refs[i];
        if (x != NULL && x != VOIDREF && RTMM_HDR (x)->epoch != RTMM_epoch) mark_from (x);
    }
}

/* ====== Segments ====== */

#define SEGMENT_MIN   ((size_t) 1 << 20) /* the least bytes mapped at a time */
#define SEGMENT_SHARE 4                  /* a new segment is at least the mapped bytes / this */
#define IDLE_SLACK    ((size_t) 8 << 20) /* idle bytes kept beyond the live bytes */

static segment *carving;       /* the segment new chunks are carved from */
static segment *idle_segments; /* segments without chunks, kept for reuse */
static size_t   mapped_bytes, idle_bytes;

/* A segment of at least `bytes` behind its header; the mapping shrinks to what is needed
   when the system refuses the larger one. */
static segment *map_segment (size_t bytes) {
    size_t page = 4096, least = (bytes + sizeof (segment) + page - 1) & ~(page - 1);
    size_t size = mapped_bytes / SEGMENT_SHARE;
    if (size < SEGMENT_MIN) size = SEGMENT_MIN;
    size = (size + SEGMENT_MIN - 1) & ~(SEGMENT_MIN - 1);
    if (size < least) size = least;
    void *p = mmap (NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED && size > least) {
        size = least;
        p = mmap (NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    if (p == MAP_FAILED) memory_failure ("Out of memory");
    /* Large pages where the system allows them: a heap of many megabytes costs a fraction of
       the page faults and address-translation misses (a list rebuilt in rounds, 160 MB, runs
       in 1.5 s in place of 3.8 s). */
    madvise (p, size, MADV_HUGEPAGE);
    SEGMENT_MAPPED (p, size);
    segment *g = p;
    g->next = NULL;
    g->size = size;
    g->carved = g->touched = sizeof (segment);
    g->in_use = 0;
    mapped_bytes += size;
    return g;
}

static size_t chunk_size (const chunk *k) {
    return sizeof (chunk) + (size_t) k->count * (size_t) k->size;
}

/* The size class of a chunk's blocks, which exists already. */
static size_class *class_of_size (INTEGER block_size) {
    INTEGER i = size_class_of (block_size);
    return &classes[i];
}

/* A size class's chunk list and its spare list are linked alike: newest first. */
static void unlink_chunk (chunk **list, chunk *k) {
    if (k->newer != NULL)
        k->newer->older = k->older;
    else
        *list = k->older;
    if (k->older != NULL) k->older->newer = k->newer;
}

static void push_chunk (chunk **list, chunk *k) {
    k->newer = NULL;
    k->older = *list;
    if (*list != NULL) (*list)->newer = k;
    *list = k;
}

/* A segment without chunks is kept idle, or given back once the idle bytes pass twice the
   live bytes and the slack; then idle segments go back until the live bytes and the slack
   are left, so that a program whose heap swings by less never gives back and maps again. */
static void keep_idle (segment *g) {
    g->next = idle_segments;
    idle_segments = g;
    idle_bytes += g->size;
    if (idle_bytes <= 2 * recent_live + IDLE_SLACK) return;
    while (idle_segments != NULL && idle_bytes > recent_live + IDLE_SLACK) {
        segment *gone = idle_segments;
        idle_segments = gone->next;
        idle_bytes -= gone->size;
        mapped_bytes -= gone->size;
        SEGMENT_UNMAPPED (gone, gone->size);
        munmap (gone, gone->size);
    }
}

/* The last chunk of a segment went spare: its chunks leave the spare lists, and the segment
   is carved afresh. */
static void segment_emptied (segment *g) {
    for (size_t at = sizeof (segment); at < g->carved;) {
        chunk *k = (chunk *) ((char *) g + at);
        unlink_chunk (&class_of_size (k->size)->spare, k);
        at += chunk_size (k);
    }
    g->carved = sizeof (segment);
    if (g != carving) keep_idle (g);
}

/* A chunk of `bytes`, carved from the carving segment; from an idle segment big enough when
   the carving segment has no room or would have to use pages never used before, so that the
   heap reuses its own pages first; else from a new segment. */
static chunk *carve (size_t bytes) {
    segment **at = &idle_segments;
    while (*at != NULL && (*at)->size - sizeof (segment) < bytes) at = &(*at)->next;
    if (carving == NULL || carving->size - carving->carved < bytes ||
        (*at != NULL && carving->carved + bytes > carving->touched)) {
        segment *g = *at;
        if (g != NULL) {
            *at = g->next;
            idle_bytes -= g->size;
        } else
            g = map_segment (bytes);
        if (carving != NULL && carving->in_use == 0) keep_idle (carving);
        carving = g;
    }
    chunk *k = (chunk *) ((char *) carving + carving->carved);
    if (carving->carved < carving->touched) memset (k, 0, bytes);
    carving->carved += bytes;
    if (carving->touched < carving->carved) carving->touched = carving->carved;
    k->segment = carving;
    return k;
}

/* ====== Sweeping ====== */

/* A dead area's owned storage goes with it (what zor_dispose does, without writing the area,
   which the sweep clears anyway). */
static void release_dead_area (const char *obj, uint8_t flags) {
    const area_layout *a = &areas[flags >> AREA_SHIFT];
    size_t             bytes = area_storage (obj, a);
    if (bytes != 0) RTMM_storage_release (*(POINTER const *) (obj + a->store), bytes);
}

static void release_chunk (size_class *c, chunk *k) {
    unlink_chunk (&c->chunks, k);
    RTMM_chunk_bytes -= chunk_size (k);
    push_chunk (&c->spare, k);
    if (--k->segment->in_use == 0) segment_emptied (k->segment);
}

/* The dead blocks from `run` up to `end` are zeroed and chained in address order at `*tail`. */
static void free_run (char *run, char *end, INTEGER size, void ***tail) {
    memset (run, 0, (size_t) (end - run));
    for (; run < end; run += size) {
        **tail = run;
        *tail = &((RTMM_header *) run)->link;
    }
}

/* Sweeps one chunk: a first pass counts its live blocks and releases the element storage of
   its dead storage areas, reading the headers only. A chunk without live blocks goes spare as
   it is, a chunk of live blocks whose link words are all null stays as it is; else a second
   pass zeroes and chains its dead blocks in address order and sets the link words of the
   live ones to null, and the chain goes in front of the free list. */
static void sweep_chunk (size_class *c, chunk *k) {
    char          *start = (char *) (k + 1), *end = start + (size_t) k->count * (size_t) k->size;
    INTEGER        live = 0, size = k->size;
    const uint8_t *flags = type_flags;
    void          *links = NULL;
    for (char *block = start; block < end; block += size) {
        RTMM_header *h = (RTMM_header *) block;
        if (h->epoch == RTMM_epoch) {
            live++;
            links = (void *) ((uintptr_t) links | (uintptr_t) h->link);
        } else if (flags[h->type] & TYPE_AREA)
            release_dead_area ((const char *) (h + 1), flags[h->type]);
    }
    if (live == 0) {
        release_chunk (c, k);
        return;
    }
    c->sweep_live += live;
    c->sweep_total += k->count;
    if (live == k->count && links == NULL) return; /* nothing to free, no link word to clear */
    RTMM_header *first = NULL;
    void       **tail = (void **) &first;
    char        *run = NULL;
    for (char *block = start; block < end; block += size) {
        RTMM_header *h = (RTMM_header *) block;
        if (h->epoch != RTMM_epoch) {
            if (run == NULL) run = block;
            continue;
        }
        if (h->link != NULL) h->link = NULL;
        if (run != NULL) {
            free_run (run, block, size, &tail);
            run = NULL;
        }
    }
    if (run != NULL) free_run (run, end, size, &tail);
    *tail = c->free;
    c->free = first;
}

/* Sweeps the chunks of c from the newest, until one gives free blocks, or through them all;
   the live and total counts are the finished sweep's. Sweeping a chunk at a time keeps the
   blocks handed out next in the cache. */
static void sweep (size_class *c, BOOLEAN all) {
    if (!c->sweep_pending) return;
    size_t area_bytes = outside_bytes ();
    while (c->sweep != NULL && (all || c->free == NULL)) {
        chunk *k = c->sweep;
        c->sweep = k->older;
        /* The next chunk, of the same size, is fetched while this one is swept. */
        if (c->sweep != NULL)
            for (size_t at = 0; at < chunk_size (k); at += 64)
                __builtin_prefetch ((char *) c->sweep + at, 1);
        sweep_chunk (c, k);
    }
    if (c->sweep == NULL) {
        c->sweep_pending = false;
        c->live = c->sweep_live;
        c->total = c->sweep_total;
    }
    size_t released = area_bytes - outside_bytes ();
    area_bytes_base = area_bytes_base > released ? area_bytes_base - released : 0;
}

/* ====== Collection ====== */

BOOLEAN RTMM_collect (void) {
    if (RTMM_stop != 0) return false;
    RT_signal_hold ();
    if (RTMM_epoch == EPOCH_LIMIT) {
        RTMM_epoch = 0;
        sweep_eagerly = true;
    }
    RTMM_epoch++;
    RTMM_HDR (VOIDREF)->epoch = RTMM_epoch;
    live_bytes = 0;
    /* The free blocks, and the zero blocks of a chunk not yet handed out, are found again by
       the sweep that the collection makes pending. */
    for (INTEGER i = 0; i < class_count; i++) {
        size_class *c = &classes[i];
        c->fresh = c->fresh_end = NULL;
        c->free = NULL;
        c->sweep = c->chunks;
        c->sweep_live = c->sweep_total = 0;
        c->sweep_pending = true;
    }
    for (RTF *f = root; f != NULL; f = f->link)
        if (f->refs != NULL) mark_roots (f->refs, f->count);
    for (INTEGER i = 0; i < range_count; i++) mark_roots (ranges[i].first, ranges[i].count);
    recent_live -= recent_live / 64;
    if (recent_live < live_bytes) recent_live = live_bytes;
    if (sweep_eagerly) {
        sweep_eagerly = false;
        for (INTEGER i = 0; i < class_count; i++) sweep (&classes[i], true);
    }
    chunk_bytes_made = 0;
    area_bytes_base = outside_bytes ();
    collections++;
    RT_signal_release ();
    return true;
}

/* Bytes of chunks and area storage made since the last collection. */
static size_t bytes_made (void) {
    size_t outside = outside_bytes ();
    size_t area = outside > area_bytes_base ? outside - area_bytes_base : 0;
    return chunk_bytes_made + area;
}

/* A size class mostly live at its last sweep waits for the ratio rule, unless the heap
   passed what the recent live size and the pacing allow: the counts of a sweep long ago do
   not see a large structure dropped since, and the heap would grow to 2.5 times its size. */
static BOOLEAN try_collection (INTEGER live, INTEGER total) {
    size_t slack = RTMM_threshold > PACING_SLACK ? RTMM_threshold : PACING_SLACK;
    size_t heap = RTMM_chunk_bytes + outside_bytes ();
    if (live == 0) live = 1;
    if (!collection_on || heap < RTMM_threshold ||
        (double) bytes_made () < PACING_FACTOR * (double) live_bytes + (double) slack)
        return false;
    if ((double) total / (double) live < RATIO_LIMIT &&
        (double) heap < (1 + PACING_FACTOR) * (double) recent_live + (double) slack)
        return false;
    return RTMM_collect ();
}

/* ====== Creation ====== */

static INTEGER blocks_per_chunk (INTEGER block_size) {
    return block_size * 16 < 256 ? 256 / block_size : 16;
}

/* A spare chunk of c or a new one becomes the newest chunk; its blocks are handed out in
   address order. */
static void add_chunk (size_class *c) {
    chunk *k = c->spare;
    if (k != NULL) {
        unlink_chunk (&c->spare, k);
        memset (k + 1, 0, (size_t) k->count * (size_t) k->size);
    } else {
        INTEGER n = blocks_per_chunk (c->block_size);
        k = carve (sizeof (chunk) + (size_t) n * (size_t) c->block_size);
        k->count = n;
        k->size = c->block_size;
    }
    k->segment->in_use++;
    push_chunk (&c->chunks, k);
    c->fresh = (char *) (k + 1);
    c->fresh_end = c->fresh + (size_t) k->count * (size_t) k->size;
    /* The blocks of the chunk that comes next are fetched while these are handed out. */
    if (c->spare != NULL)
        for (size_t at = 0; at < chunk_size (c->spare); at += 64)
            __builtin_prefetch ((char *) c->spare + at, 1);
    c->total += k->count;
    RTMM_chunk_bytes += chunk_size (k);
    chunk_bytes_made += chunk_size (k);
}

/* A block for c once its free list and its fresh blocks ran out, after a collection when
   `collect` allows one. Out of line, as is initialise_held, so that the common path of
   RTMM_create stays short. */
__attribute__ ((noinline)) static RTMM_header *refill (size_class *c, BOOLEAN collect) {
    RT_signal_hold ();
    sweep (c, false);
    if (collect && c->free == NULL && try_collection (c->live, c->total)) sweep (c, false);
    RTMM_header *h = c->free;
    if (h != NULL)
        c->free = h->link;
    else {
        add_chunk (c);
        h = (RTMM_header *) c->fresh;
        c->fresh += c->block_size;
    }
    RT_signal_release ();
    return h;
}

/* Runs the initialiser and the creation hook of a new object, which may allocate, with the
   object held by a frame linked at the end of the frame chain; the hook's own frame hangs
   from that one, so its locals are seen too. */
__attribute__ ((noinline)) static void initialise_held (ECDESC *d, OBJREF object, uint8_t flags) {
    RTF  keep = {&object, 1, 0, NULL, 0};
    RTF *end = root;
    if (end == NULL)
        root = &keep;
    else {
        while (end->link != NULL) end = end->link;
        end->link = &keep;
    }
    if (flags & TYPE_INIT) d->f13 (object);
    if (has_hook (d)) d->f14 (&keep, object);
    if (end == NULL)
        root = NULL;
    else
        end->link = NULL;
}

OBJREF RTMM_create (ECDESC *d) {
    size_class *c = &classes[d->f4];
    /* A raising signal during the pop at worst leaves a block out of the free list until
       its size class is swept again, so the pop needs no critical section. */
    RTMM_header *h = c->free;
    if (h != NULL) {
        c->free = h->link;
        __builtin_prefetch (c->free, 1); /* the next allocation's block */
    } else if (c->fresh < c->fresh_end) {
        h = (RTMM_header *) c->fresh;
        c->fresh += c->block_size;
    } else
        h = refill (c, true);
    unsigned type = (unsigned) (d->f1 * 2 + (d->f6 ? 1 : 0));
    h->link = NULL;
    h->epoch = RTMM_epoch;
    h->type = (uint16_t) type;
    OBJREF  object = h + 1;
    uint8_t flags = type_flags[type];
    if (flags & TYPE_HELD)
        initialise_held (d, object, flags);
    else if (flags & TYPE_INIT)
        d->f13 (object);
    return object;
}

/* ====== Element storage ======
   A storage block is a block of the size class of its bytes and a header, of type word 0,
   taken as objects are; it is zero when taken. Taking one never collects: the primitives of
   the storage areas may hold the area in a C variable alone. */

POINTER RTMM_storage_new (size_t bytes) {
    if (bytes > RTMM_STORAGE_LIMIT) {
        POINTER p = OS_alloc (bytes);
        RT_area_bytes += bytes;
        return p;
    }
    /* Storage of no bytes (a borrowed empty text made private) still gets a byte. The size
       class is found, or made, before the table of size classes is read. */
    INTEGER      block_size = (INTEGER) storage_block_size (bytes > 0 ? bytes : 1);
    INTEGER      i = class_by_size[block_size / 8] - 1;
    if (i < 0) i = size_class_of (block_size);
    size_class  *c = &classes[i];
    RTMM_header *h = c->free;
    if (h != NULL)
        c->free = h->link;
    else if (c->fresh < c->fresh_end) {
        h = (RTMM_header *) c->fresh;
        c->fresh += c->block_size;
    } else
        h = refill (c, false);
    h->link = NULL;
    h->epoch = RTMM_epoch;
    RT_area_bytes += bytes;
    storage_bytes += bytes;
    return h + 1;
}

/* A storage block is left to the sweep: once its area no longer marks it, it is free. */
void RTMM_storage_release (POINTER store, size_t bytes) {
    RT_area_bytes -= bytes;
    if (bytes > RTMM_STORAGE_LIMIT)
        OS_free (store);
    else
        storage_bytes -= bytes;
}

POINTER RTMM_storage_resize (POINTER store, size_t bytes, size_t new_bytes) {
    if (bytes > RTMM_STORAGE_LIMIT && new_bytes > RTMM_STORAGE_LIMIT) {
        POINTER p = OS_realloc (store, new_bytes);
        RT_area_bytes += new_bytes - bytes;
        return p;
    }
    if (bytes <= RTMM_STORAGE_LIMIT && new_bytes <= RTMM_STORAGE_LIMIT &&
        storage_block_size (bytes) == storage_block_size (new_bytes)) {
        RT_area_bytes += new_bytes - bytes;
        storage_bytes += new_bytes - bytes;
        return store;
    }
    POINTER p = RTMM_storage_new (new_bytes);
    memcpy (p, store, bytes < new_bytes ? bytes : new_bytes);
    RTMM_storage_release (store, bytes);
    return p;
}
