/* Storage areas: the element blocks under strings, arrays, bit strings and files, owned by
   their area or borrowed from a string literal until the first change. Owned storage comes
   from the object memory (RTMM_storage_new), which frees a small block once its area lets it
   go or dies. */

#include <string.h>
#include "runtime.h"

/* The attribute structs of the five area classes as the compiler lays them out: count,
   exchg, lit, store, in name order with natural alignment; only exchg differs. */
#define ZOR_STRUCT(name, type)                                                                     \
    typedef struct {                                                                               \
        INTEGER count;                                                                             \
        type    exchg;                                                                             \
        BOOLEAN lit;                                                                               \
        POINTER store;                                                                             \
    } name
ZOR_STRUCT (zor_o, OBJREF);
ZOR_STRUCT (zor_i, INTEGER);
ZOR_STRUCT (zor_c, CHARACTER);
ZOR_STRUCT (zor_r, REAL);

/* count, lit and store of any area, wherever its family puts them. */
typedef struct {
    INTEGER *count;
    BOOLEAN *lit;
    POINTER *store;
    void    *exchg;
    char     kind;
    int      size;
} zor_view;

#define VIEW_OF(v, type, a, k, s)                                                                  \
    ((v).count = &((type *) (a))->count, (v).lit = &((type *) (a))->lit,                           \
     (v).store = &((type *) (a))->store, (v).exchg = &((type *) (a))->exchg, (v).kind = (k),       \
     (v).size = (s))

static zor_view view (OBJREF a) {
    zor_view v;
    INTEGER  n = ECNR (a);

    /* Character areas first: every string has one. */
    if (n == RTMM_zor_character)
        VIEW_OF (v, zor_c, a, 'c', 1);
    else if (n == RTMM_zor_reference)
        VIEW_OF (v, zor_o, a, 'o', (int) sizeof (OBJREF));
    else if (n == RTMM_zor_integer)
        VIEW_OF (v, zor_i, a, 'i', (int) sizeof (INTEGER));
    else if (n == RTMM_zor_real)
        VIEW_OF (v, zor_r, a, 'r', (int) sizeof (REAL));
    else
        VIEW_OF (v, zor_c, a, 'b', 1);
    return v;
}

/* n elements in bytes, computed wide enough that no count can wrap before the allocator tests
   its size limit. */
static size_t bytes_of (const zor_view *v, INTEGER n) {
    return n > 0 ? (size_t) n * (size_t) v->size : 0;
}

/* Every element a primitive touches lies inside its area: a range outside raises with the
   primitive's name, before anything is read or written. */
static void require (BOOLEAN holds, const char *routine, const char *tag) {
    if (!holds) RT_raise_c (routine, tag, 10001, VOIDREF);
}

static BOOLEAN inside (const zor_view *v, int64_t i) { return i >= 0 && i < *v->count; }

/* The range i..j is empty or lies inside the area. */
static void require_range (const zor_view *v, INTEGER i, INTEGER j, const char *routine) {
    require (j < i || (inside (v, i) && inside (v, j)), routine, "range_inside");
}

static void set_default (const zor_view *v, INTEGER from, INTEGER to) {
    char   *s = *v->store;
    INTEGER k;

    if (to < from) return;
    if (v->kind == 'o')
        for (k = from; k <= to; k++) ((OBJREF *) s)[k] = VOIDREF;
    else
        memset (s + (int64_t) from * v->size, 0, (size_t) (to - from + 1) * (size_t) v->size);
}

/* A new block of n elements, all Void or zero, counted in the byte total. */
static POINTER new_block (const zor_view *v, INTEGER n) {
    POINTER p = RTMM_storage_new (bytes_of (v, n));
    INTEGER k;

    if (v->kind == 'o')
        for (k = 0; k < n; k++) ((OBJREF *) p)[k] = VOIDREF;
    return p;
}

/* Releases owned storage; borrowed storage is left to its literal. */
static void release (const zor_view *v) {
    if (*v->store != NULL && !*v->lit) RTMM_storage_release (*v->store, bytes_of (v, *v->count));
    *v->store = NULL;
    *v->count = 0;
    *v->lit = false;
}

static void unshare (const zor_view *v) {
    POINTER p;

    if (*v->lit && *v->store != NULL) {
        p = new_block (v, *v->count);
        memcpy (p, *v->store, bytes_of (v, *v->count));
        *v->store = p;
    }
    *v->lit = false;
}

void RT_area_make (OBJREF a, INTEGER n) {
    zor_view v = view (a);
    INTEGER  c = *v.count;
    POINTER  p;

    if (n <= 0) {
        release (&v);
        return;
    }
    if (c == 0 || *v.store == NULL) {
        *v.store = new_block (&v, n);
    } else if (*v.lit) {
        p = new_block (&v, n);
        memcpy (p, *v.store, bytes_of (&v, c < n ? c : n));
        *v.store = p;
    } else {
        *v.store = RTMM_storage_resize (*v.store, bytes_of (&v, c), bytes_of (&v, n));
        set_default (&v, c, n - 1);
    }
    *v.count = n;
    *v.lit = false;
}

void RT_area_resize (OBJREF a, INTEGER n, INTEGER shift) {
    zor_view v = view (a);
    INTEGER  c = *v.count, to = shift > 0 ? shift : 0, from = shift < 0 ? -shift : 0;
    int64_t  length = (int64_t) n - to < (int64_t) c - from ? (int64_t) n - to : (int64_t) c - from;
    POINTER  p;

    if (shift == 0 || n < 1) {
        RT_area_make (a, n);
        return;
    }
    p = new_block (&v, n);
    if (length > 0)
        memcpy ((char *) p + (int64_t) to * v.size, (char *) *v.store + (int64_t) from * v.size,
                (size_t) (length * v.size));
    release (&v);
    *v.store = p;
    *v.count = n;
}

void zor_dispose (OBJREF a) {
    zor_view v = view (a);

    release (&v);
}

void zor_attach_literal (OBJREF a, CHARACTER *text, INTEGER n) {
    zor_view v = view (a);

    release (&v);
    *v.store = text;
    *v.count = n;
    *v.lit = true;
}

void RT_area_unshare (OBJREF a) {
    zor_view v;

    /* The common case first: a string's characters that are its own already. */
    if (ECNR (a) == RTMM_zor_character && !((zor_c *) a)->lit) return;
    v = view (a);
    unshare (&v);
}

/* Every writer below copies borrowed storage first: a literal's bytes are read-only. */
void RT_area_fill (OBJREF a, CHARACTER c, INTEGER n) {
    zor_view v = view (a);

    require ((size_t) (n > 0 ? n : 0) <= bytes_of (&v, *v.count), "RT_area_fill", "count_inside");
    unshare (&v);
    if (n > 0) memset (*v.store, c, (size_t) n);
}

/* The result is the number of bytes copied, the NUL included. */
INTEGER RT_area_from_c (OBJREF a, CHARACTER *text, INTEGER offset) {
    zor_view v = view (a);
    size_t   n = strlen ((const char *) text) + 1;

    /* The text and its NUL must lie inside the storage: nothing is written past it. */
    if (offset < 0 || (size_t) offset + n > bytes_of (&v, *v.count))
        RT_raise_c ("RT_area_from_c", "text_fits", 10001, VOIDREF);
    unshare (&v);
    memcpy ((char *) *v.store + offset, text, n);
    return (INTEGER) n;
}

/* The last text made by RT_area_substring_c, freed by the next call: callers copy it at once. */
static CHARACTER *substring_text = NULL;
static size_t     substring_bytes = 0;

CHARACTER *RT_area_substring_c (OBJREF a, INTEGER i, INTEGER j) {
    zor_view v = view (a);
    size_t   n = j >= i ? (size_t) ((int64_t) j - i + 1) : 0;

    require_range (&v, i, j, "RT_area_substring_c");
    OS_free (substring_text);
    RT_area_bytes -= substring_bytes;
    substring_text = NULL;
    substring_bytes = 0;
    substring_text = OS_malloc (n + 1);
    substring_bytes = n + 1;
    RT_area_bytes += substring_bytes;
    if (n > 0) memcpy (substring_text, (char *) *v.store + i, n);
    substring_text[n] = '\0';
    return substring_text;
}

void RT_area_unshare_clear (OBJREF a, INTEGER i, INTEGER j) {
    zor_view v = view (a);

    if (*v.count != 0) require_range (&v, i, j, "RT_area_unshare_clear");
    unshare (&v);
    if (*v.count != 0) set_default (&v, i, j);
}

BOOLEAN RT_area_all_default (OBJREF a) {
    zor_view v = view (a);
    INTEGER  k;
    size_t   b, bytes = bytes_of (&v, *v.count);

    if (v.kind == 'o') {
        for (k = 0; k < *v.count; k++)
            if (((OBJREF *) *v.store)[k] != VOIDREF) return false;
    } else {
        for (b = 0; b < bytes; b++)
            if (((char *) *v.store)[b] != 0) return false;
    }
    return true;
}

POINTER RT_area_base_address (OBJREF a, INTEGER lower) {
    zor_view v = view (a);

    if (*v.count < 1) return NULL;
    return (POINTER) ((uintptr_t) *v.store - (uintptr_t) ((int64_t) lower * v.size));
}

void RT_area_put (OBJREF a, INTEGER i) {
    zor_view v = view (a);

    require (inside (&v, i), "RT_area_put", "index_inside");
    unshare (&v);
    memcpy ((char *) *v.store + (int64_t) i * v.size, v.exchg, (size_t) v.size);
}

void RT_area_item (OBJREF a, INTEGER i) {
    zor_view v = view (a);

    require (inside (&v, i), "RT_area_item", "index_inside");
    memcpy (v.exchg, (char *) *v.store + (int64_t) i * v.size, (size_t) v.size);
}

void RT_area_move (OBJREF a, INTEGER i, INTEGER j, INTEGER shift) {
    zor_view v = view (a);
    int64_t  length = (int64_t) j - i + 1;
    char    *s;

    if (length < 0) return;
    if (length > 0) {
        require_range (&v, i, j, "RT_area_move");
        require (inside (&v, (int64_t) i + shift) && inside (&v, (int64_t) j + shift), "RT_area_move",
                 "target_inside");
    }
    unshare (&v);
    if (length == 0 || shift == 0) return;
    s = *v.store;
    memmove (s + ((int64_t) i + shift) * v.size, s + (int64_t) i * v.size,
             (size_t) (length * v.size));
    if (shift > 0)
        set_default (&v, i, (INTEGER) (shift < length ? i + shift - 1 : j));
    else
        set_default (&v, (INTEGER) (-shift < length ? j + shift + 1 : i), j);
}

BOOLEAN RT_area_is_equal (OBJREF a, OBJREF other) {
    zor_view v = view (a), w = view (other);

    if (*v.count != *w.count) return false;
    if (*v.count == 0) return true;
    return memcmp (*v.store, *w.store, bytes_of (&v, *v.count)) == 0;
}

/* Copying an area onto itself leaves it as it is. */
void RT_area_copy (OBJREF a, OBJREF other) {
    zor_view v, w;
    INTEGER  n;

    if (a == other) return;
    v = view (a);
    w = view (other);
    n = *w.count;
    release (&v);
    if (n != 0) {
        *v.store = new_block (&v, n);
        memcpy (*v.store, *w.store, bytes_of (&v, n));
        *v.count = n;
    }
}

void zor_clear_range (OBJREF a, INTEGER i, INTEGER j) {
    zor_view v = view (a);

    if (j < i || *v.count == 0) return;
    require_range (&v, i, j, "zor_clear_range");
    unshare (&v);
    set_default (&v, i, j);
}

CHARACTER zor_element_kind (OBJREF a) { return view (a).kind; }

void zor_info (OBJREF a, CHARACTER *kind, INTEGER *size, POINTER *store) {
    zor_view v = view (a);

    *kind = v.kind;
    *size = v.size;
    *store = *v.store;
}

INTEGER zor_count (OBJREF a) { return *view (a).count; }
