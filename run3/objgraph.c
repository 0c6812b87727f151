/* Graph codec of the object store: turns the graph of an object into one record of an object
   file (objects numbered in visiting order, references stored as numbers) and back into a
   fresh copy; also the externals of the file classes, which read plain files directly. */

#include "runtime.h"
#include "le_words.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reference attributes are 8-byte pointers in memory; on file such a slot holds the object
   number as a 4-byte little-endian integer followed by 4 zero bytes. */
#define FILE_REF 4

static INTEGER round4 (INTEGER n) { return (n + 3) & ~3; }

static BOOLEAN is_area (INTEGER class_number) {
    return class_number == RTMM_zor_reference || class_number == RTMM_zor_integer ||
            class_number == RTMM_zor_character || class_number == RTMM_zor_boolean ||
            class_number == RTMM_zor_real;
}

#define NUMBER(x)        ((INTEGER) (intptr_t) RTMM_HDR (x)->link)
#define SET_NUMBER(x, n) (RTMM_HDR (x)->link = (void *) (intptr_t) (n))

/* Objects of the graph being stored or retrieved, by number (entry 0 unused). */
static OBJREF *objects;
static INTEGER object_capacity, object_count;

static void reserve (INTEGER n) {
    if (n + 1 > object_capacity) {
        while (n + 1 > object_capacity)
            object_capacity = object_capacity ? object_capacity * 2 : 1024;
        objects = OS_realloc (objects, (size_t) object_capacity * sizeof *objects);
    }
}

static void add_object (OBJREF x) {
    reserve (object_count + 1);
    objects[++object_count] = x;
}

static unsigned char *scratch;
static INTEGER        scratch_capacity;

static unsigned char *scratch_of (INTEGER n) {
    if (scratch_capacity < n) {
        scratch = OS_realloc (scratch, (size_t) n);
        scratch_capacity = n;
    }
    return scratch;
}

/* Passes an exception caught here on to the next rescue entry; without one the program
   ends as a raise without any entry ends it. */
static void pass_on (void) {
    RTC4_fail ();
    RT_end (-1);
    exit (255);
}

/* ====== Classes ====== */

/* What a stored object's bytes mean: its size and attribute letters. A record whose class
   differs in these from the reading program's is refused, not misread. */
static const char *layout_of (ECDESC *d) {
    static char      text[32];
    static OS_buffer layout;
    snprintf (text, sizeof text, "%d ", (int) d->f3);
    const char *letters = d->f20 ? d->f20 : "";
    OS_buffer_set (&layout, text, strlen (text) + strlen (letters));
    memcpy (layout.text + strlen (text), letters, strlen (letters) + 1);
    return layout.text;
}

INTEGER RST3_put_class (INTEGER handle, ECDESC *d) {
    RST3_control *c = RTFM_object_header (handle);
    INTEGER       n = d->f1;
    if (n >= c->ids_capacity) {
        INTEGER capacity = n + 16;
        c->ids_by_class = OS_realloc (c->ids_by_class, (size_t) capacity * sizeof *c->ids_by_class);
        memset (c->ids_by_class + c->ids_capacity, 0,
                (size_t) (capacity - c->ids_capacity) * sizeof *c->ids_by_class);
        c->ids_capacity = capacity;
    }
    if (c->ids_by_class[n] == 0) c->ids_by_class[n] = RST3_class_id (handle, d->f12, layout_of (d));
    return c->ids_by_class[n];
}

ECDESC *RST3get_class (INTEGER handle, INTEGER id) {
    RST3_control *c = RTFM_object_header (handle);
    if (id > 0 && id < c->cache_capacity && c->descriptors[id]) return c->descriptors[id];
    const char *name = RST3_class_name (handle, id);
    ECDESC     *d = RTMM_class_by_name (name, 1);
    if (strcmp (layout_of (d), RST3_class_layout (handle, id)) != 0)
        RT_raise_c ("file.item", name, 10034, VOIDREF);
    c->descriptors[id] = d;
    return d;
}

/* ====== Storing ====== */

static INTEGER entry_length (OBJREF x) {
    ECDESC *d = ECDP (x);
    if (!is_area (d->f1)) return FILE_REF + round4 (d->f3);
    CHARACTER kind;
    INTEGER   size;
    POINTER   store;
    zor_info (x, &kind, &size, &store);
    INTEGER count = zor_count (x);
    return 3 * FILE_REF + (kind == 'o' ? FILE_REF * count : round4 (count * size));
}

static void number (OBJREF x) {
    if (x != VOIDREF && NUMBER (x) == 0) {
        add_object (x);
        SET_NUMBER (x, object_count);
    }
}

/* Numbers the graph in visiting order; each object's link word holds its number. */
static int64_t number_graph (OBJREF root) {
    int64_t length = RST3_HEAD;
    object_count = 0;
    number (root);
    for (INTEGER i = 1; i <= object_count; i++) {
        OBJREF  x = objects[i];
        ECDESC *d = ECDP (x);
        if (d->f1 == RTMM_zor_reference) {
            CHARACTER kind;
            INTEGER   size;
            POINTER   store;
            zor_info (x, &kind, &size, &store);
            INTEGER count = zor_count (x);
            for (INTEGER k = 0; k < count; k++) number (((OBJREF *) store)[k]);
        } else if (!is_area (d->f1) && d->f5) {
            for (INTEGER *f = d->f5; *f >= 0; f++) number (*(OBJREF *) ((char *) x + *f));
        }
        length += entry_length (x);
    }
    return length;
}

static void clear_numbers (void) {
    for (INTEGER i = 1; i <= object_count; i++) SET_NUMBER (objects[i], 0);
    object_count = 0;
}

static INTEGER id_of (INTEGER handle, OBJREF x) {
    INTEGER id = RST3_put_class (handle, ECDP (x));
    return ECTYPE (x) & 1 ? -id : id;
}

static void write_area (RST3_writer *w, INTEGER handle, OBJREF x) {
    CHARACTER kind;
    INTEGER   size;
    POINTER   store;
    zor_info (x, &kind, &size, &store);
    INTEGER       count = zor_count (x);
    unsigned char head[3 * FILE_REF];
    RT_le32_put (head, id_of (handle, x));
    RT_le32_put (head + 4, 0);
    RT_le32_put (head + 8, count - 1);
    RST3_write (w, head, sizeof head);
    if (kind == 'o') {
        unsigned char *b = scratch_of (FILE_REF * count);
        for (INTEGER k = 0; k < count; k++) {
            OBJREF e = ((OBJREF *) store)[k];
            RT_le32_put (b + FILE_REF * k, e == VOIDREF ? 0 : NUMBER (e));
        }
        RST3_write (w, b, FILE_REF * count);
    } else {
        static const unsigned char padding[4];
        RST3_write (w, store, count * size);
        RST3_write (w, padding, round4 (count * size) - count * size);
    }
}

static void write_object (RST3_writer *w, INTEGER handle, OBJREF x) {
    ECDESC        *d = ECDP (x);
    INTEGER        n = round4 (d->f3);
    unsigned char *b = scratch_of (FILE_REF + n);
    RT_le32_put (b, id_of (handle, x));
    memset (b + FILE_REF, 0, (size_t) n);
    memcpy (b + FILE_REF, x, (size_t) d->f3);
    if (d->f5) {
        for (INTEGER *f = d->f5; *f >= 0; f++) {
            OBJREF e = *(OBJREF *) ((char *) x + *f);
            memset (b + FILE_REF + *f, 0, sizeof (OBJREF));
            RT_le32_put (b + FILE_REF + *f, e == VOIDREF ? 0 : NUMBER (e));
        }
    }
    /* an address means nothing in another run: POINTER attributes are stored as 0 */
    if (d->f20 && d->f21) {
        for (INTEGER a = 0; d->f20[a + 1]; a++)
            if (d->f20[a + 1] == 'p') memset (b + FILE_REF + d->f21[a], 0, sizeof (POINTER));
    }
    RST3_write (w, b, FILE_REF + n);
}

void RST3_put (INTEGER handle, OBJREF object, INTEGER key) {
    if (!RTFM_object_header (handle))
        RT_raise_c ("file.item/put", "must_be_object_file", 10001, VOIDREF);
    if (object == VOIDREF || object == NULL) {
        RST3_remove_key (handle, key);
        RTFM_object_header (handle)->dirty = 1;
        return;
    }
    /* no collection while link words hold numbers; the numbers and the stop leave on every
       way out, a raise included */
    volatile INTEGER stop = RTMM_stop;
    RT_jmp_buf      *env = RTC4_push ();
    if (setjmp (env)) {
        RTC4_pop ();
        clear_numbers ();
        RTMM_stop = stop;
        pass_on ();
    }
    RTMM_stop++;
    int64_t length = number_graph (object);
    if (length > INT32_MAX) RT_raise_c ("file.put", RTFM_path (handle), 10028, VOIDREF);
    RST3_writer w;
    RST3_begin_record (&w, handle, key, object_count, (INTEGER) length);
    for (INTEGER i = 1; i <= object_count; i++) {
        OBJREF x = objects[i];
        if (is_area (ECDP (x)->f1))
            write_area (&w, handle, x);
        else
            write_object (&w, handle, x);
    }
    RST3_end_record (&w);
    RTC4_pop ();
    clear_numbers ();
    RTMM_stop = stop;
}

/* ====== Retrieving ====== */

static OBJREF object_numbered (INTEGER handle, INTEGER n) {
    if (n < 0 || n > object_count) RST3_raise_damaged (handle, "file.item: object number");
    return n == 0 ? VOIDREF : objects[n];
}

static OBJREF read_entry (RST3_reader *r) {
    INTEGER id = RST3_read_integer (r);
    ECDESC *d = RST3get_class (r->handle, id < 0 ? -id : id);
    if (id < 0 && d->f9) d = d->f9;
    OBJREF x = RTMM_create (d);
    if (is_area (d->f1)) {
        INTEGER   zero = RST3_read_integer (r), upper = RST3_read_integer (r);
        CHARACTER kind;
        INTEGER   size;
        POINTER   store;
        zor_info (x, &kind, &size, &store);
        INTEGER file_size = kind == 'o' ? FILE_REF : size;
        if (zero != 0 || upper < -1 || (int64_t) (upper + 1) * file_size > r->length - r->at)
            RST3_raise_damaged (r->handle, "file.item: storage area");
        INTEGER count = upper + 1;
        RT_area_make (x, count);
        zor_info (x, &kind, &size, &store);
        if (kind == 'o') {
            unsigned char *b = scratch_of (FILE_REF * count);
            RST3_read (r, b, FILE_REF * count);
            for (INTEGER k = 0; k < count; k++)
                ((OBJREF *) store)[k] = (OBJREF) (intptr_t) RT_le32_get (b + FILE_REF * k);
        } else {
            unsigned char padding[4];
            RST3_read (r, store, count * size);
            RST3_read (r, padding, round4 (count * size) - count * size);
        }
    } else {
        INTEGER        n = round4 (d->f3);
        unsigned char *b = scratch_of (n);
        RST3_read (r, b, n);
        memcpy (x, b, (size_t) d->f3);
        if (d->f5)
            for (INTEGER *f = d->f5; *f >= 0; f++)
                *(OBJREF *) ((char *) x + *f) = (OBJREF) (intptr_t) RT_le32_get (b + *f);
    }
    return x;
}

/* Every number in a reference becomes the object of that number, 0 becomes Void. */
static void resolve (INTEGER handle, OBJREF x) {
    ECDESC *d = ECDP (x);
    if (d->f1 == RTMM_zor_reference) {
        CHARACTER kind;
        INTEGER   size;
        POINTER   store;
        zor_info (x, &kind, &size, &store);
        INTEGER count = zor_count (x);
        for (INTEGER k = 0; k < count; k++) {
            OBJREF *e = (OBJREF *) store + k;
            *e = object_numbered (handle, (INTEGER) (intptr_t) *e);
        }
    } else if (!is_area (d->f1) && d->f5) {
        for (INTEGER *f = d->f5; *f >= 0; f++) {
            OBJREF *e = (OBJREF *) ((char *) x + *f);
            *e = object_numbered (handle, (INTEGER) (intptr_t) *e);
        }
    }
}

OBJREF RST3_get (INTEGER handle, INTEGER key) {
    RST3_reader r;
    if (!RTFM_object_header (handle))
        RT_raise_c ("file.item/put", "must_be_object_file", 10001, VOIDREF);
    if (!RST3_open_record (&r, handle, key)) return VOIDREF;
    if (r.objects < 1) RST3_raise_damaged (handle, "file.item: record");
    /* no collection while the new objects are known only here; a raise restores the stop */
    volatile INTEGER stop = RTMM_stop;
    RT_jmp_buf      *env = RTC4_push ();
    if (setjmp (env)) {
        RTC4_pop ();
        object_count = 0;
        RTMM_stop = stop;
        pass_on ();
    }
    RTMM_stop++;
    object_count = 0;
    reserve (r.objects);
    for (INTEGER i = 1; i <= r.objects; i++) objects[++object_count] = read_entry (&r);
    if (r.at != r.length) RST3_raise_damaged (handle, "file.item: record");
    for (INTEGER i = 1; i <= object_count; i++) resolve (handle, objects[i]);
    for (INTEGER i = 1; i <= object_count; i++) {
        ECDESC *d = ECDP (objects[i]);
        if (!is_area (d->f1) && d->f15) {
            RTF frame = {0};
            d->f15 (&frame, objects[i]);
        }
    }
    OBJREF root = objects[1];
    object_count = 0;
    RTC4_pop ();
    RTMM_stop = stop;
    return root;
}

/* ====== Externals of the file classes ======
   The class's one-element area is the transfer buffer; its kind tells an object file
   (references) from a plain file of characters, integers, booleans or reals. */

static CHARACTER kind_of (OBJREF area, INTEGER *size, POINTER *store) {
    CHARACTER kind;
    zor_info (area, &kind, size, store);
    return kind;
}

void RT_file_connect (INTEGER handle, OBJREF area) {
    INTEGER size;
    POINTER store;
    if (kind_of (area, &size, &store) == 'o') RTFM_connect_object_file (handle);
}

void RT_file_close (INTEGER handle) {
    if (handle != 0) RTFM_close (handle);
}

/* Reads up to n bytes at the offset; bytes past the end of the file are zero. */
static void read_plain (INTEGER handle, int64_t offset, void *buffer, int64_t n) {
    if (offset < 0 || offset > INT32_MAX || n > INT32_MAX)
        RT_raise_c ("file.item", RTFM_path (handle), 10021, VOIDREF);
    RTFM_seek (handle, (INTEGER) offset);
    INTEGER got = RTFM_read (handle, buffer, (INTEGER) n);
    memset ((char *) buffer + got, 0, (size_t) (n - got));
}

static void write_plain (INTEGER handle, int64_t offset, const void *buffer, int64_t n) {
    if (offset < 0 || offset + n > INT32_MAX)
        RT_raise_c ("file.put", RTFM_path (handle), 10028, VOIDREF);
    RTFM_seek (handle, (INTEGER) offset);
    RTFM_write (handle, buffer, (INTEGER) n);
}

void RT_file_read_range (INTEGER handle, OBJREF area, POINTER buffer, INTEGER i, INTEGER j) {
    INTEGER size;
    POINTER store;
    if (j < i) return;
    if (kind_of (area, &size, &store) == 'o') {
        for (INTEGER k = i; k <= j; k++) ((OBJREF *) buffer)[k - i] = RST3_get (handle, k);
    } else {
        read_plain (handle, (int64_t) (i - 1) * size, buffer, (int64_t) (j - i + 1) * size);
    }
}

void RT_file_write_range (INTEGER handle, OBJREF area, POINTER buffer, INTEGER i, INTEGER j) {
    INTEGER size;
    POINTER store;
    if (j < i) return;
    if (kind_of (area, &size, &store) == 'o') {
        for (INTEGER k = i; k <= j; k++) RST3_put (handle, ((OBJREF *) buffer)[k - i], k);
    } else {
        write_plain (handle, (int64_t) (i - 1) * size, buffer, (int64_t) (j - i + 1) * size);
    }
}

/* An item moves through the area's one element, as a range of one. */
static POINTER element (OBJREF area) {
    INTEGER size;
    POINTER store;
    kind_of (area, &size, &store);
    return store;
}

void RT_file_read_item (INTEGER handle, OBJREF area, INTEGER i) {
    RT_file_read_range (handle, area, element (area), i, i);
}

void RT_file_write_item (INTEGER handle, OBJREF area, INTEGER i) {
    RT_file_write_range (handle, area, element (area), i, i);
}

INTEGER RT_file_count (INTEGER handle, OBJREF area) {
    INTEGER size;
    POINTER store;
    if (kind_of (area, &size, &store) == 'o') return RTFM_size (handle);
    return RTFM_file_size (handle) / size;
}
