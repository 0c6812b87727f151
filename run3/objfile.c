/* Object file: records of bytes under integer keys, found through a B-tree key index,
   with the class table of the stored objects and zero-run compression of small records.
   Nothing read from the file is trusted: offsets and counts are checked before use. */

#include "runtime.h"
#include "le_words.h"

#include <stdlib.h>
#include <string.h>

static const char magic[33] = "Kestavin Object File\n9$2W(CS)?=5";

#define CHECK_VALUE  17137
#define CONTROL_AT   51
#define NEW_END      RST3_FILE_HEAD
#define BLOCK        512
#define NODE_ENTRIES 41
#define BUCKETS      17
#define PAGE_FREE    495
#define STAGING      65536
/* a B-tree of half-full nodes this deep would hold far more keys than 32-bit keys allow */
#define MAX_DEPTH 16

/* ====== File access ====== */

void RST3_raise_damaged (INTEGER handle, const char *what) {
    char *path = RTFM_path (handle);
    RT_raise_c (what, path, 10019, RTC2_from_c ((CHARACTER *) path));
}

static RST3_control *control_of (INTEGER handle) {
    RST3_control *c = RTFM_object_header (handle);
    if (!c) RT_raise_c ("file.item/put", "must_be_object_file", 10001, VOIDREF);
    return c;
}

/* Reads exactly n bytes at the offset; a file that ends sooner is damaged. */
static void read_at (INTEGER handle, int64_t offset, void *buffer, INTEGER n, const char *what) {
    if (offset < 0 || offset + n > RTFM_file_size (handle)) RST3_raise_damaged (handle, what);
    RTFM_seek (handle, (INTEGER) offset);
    if (RTFM_read (handle, buffer, n) != n) RST3_raise_damaged (handle, what);
}

static void write_at (INTEGER handle, int64_t offset, const void *buffer, INTEGER n) {
    RTFM_seek (handle, (INTEGER) offset);
    RTFM_write (handle, buffer, n);
}

/* A block (node or class-table page) must start on a 512-byte boundary inside used space. */
static void check_block (INTEGER handle, RST3_control *c, INTEGER offset, const char *what) {
    if (offset < NEW_END || offset % BLOCK != 0 || offset > c->end - BLOCK)
        RST3_raise_damaged (handle, what);
}

/* ====== Order of writes ======
   Whatever a kill interrupts, the file must hold what it held before a put or what it holds
   after it. Space is never reused, so bytes written at or beyond the end of used space that
   the control record on disk names are named by nothing on disk: a record, a new node or a
   new class-table page goes there freely. Only a write below that end (a key-index node or a
   class-table page that is already there) changes what the file holds; so before it, every
   write made so far is handed to the system, and then the control record as it now stands,
   alone. The system's cache of the file outlives a killed program, so the order in which the
   program hands its writes over is what decides; nothing is forced to the disk, which only a
   crash of the system itself would need. A failed write leaves what the file held at its last
   settled state: the changes since are dropped from memory too (abandon). */

static void decode_control (RST3_control *c, const unsigned char *in);

int RST3_settle (INTEGER handle) {
    RST3_control *c = RTFM_object_header (handle);
    unsigned char record[172];
    int           error = RTFM_write_back (handle);
    if (error) return error;
    RST3_encode_control (c, record);
    if (memcmp (record, c->durable, sizeof record) != 0) {
        RTFM_seek (handle, CONTROL_AT);
        RTFM_write (handle, record, sizeof record);
        error = RTFM_write_back (handle);
        if (error) return error;
        memcpy (c->durable, record, sizeof record);
        c->durable_end = c->end;
    }
    return 0;
}

static void settle (INTEGER handle) {
    int error = RST3_settle (handle);
    if (error) OS_raise_errno ("Cache write", RTFM_path (handle), error);
}

void RST3_settle_at_close (INTEGER handle) { control_of (handle)->settled_at_close = 1; }

static void forget_classes (RST3_control *c) {
    for (INTEGER i = 0; i < c->cache_capacity; i++) OS_free (c->names[i]);
    OS_free (c->names);
    OS_free (c->layouts);
    OS_free (c->descriptors);
    OS_free (c->ids_by_class);
    c->names = c->layouts = NULL;
    c->descriptors = NULL;
    c->ids_by_class = NULL;
    c->cache_capacity = c->ids_capacity = 0;
}

/* Back to the file as its control record on disk names it: the cached changes dropped, the
   control record read from what was last written, the kept nodes and classes forgotten. */
static void abandon (INTEGER handle, RST3_control *c) {
    RST3_control disk;
    RTFM_discard (handle);
    decode_control (&disk, c->durable);
    c->root = disk.root;
    c->largest_key = disk.largest_key;
    memcpy (c->name_heads, disk.name_heads, sizeof c->name_heads);
    memcpy (c->id_heads, disk.id_heads, sizeof c->id_heads);
    c->id_counter = disk.id_counter;
    c->end = c->durable_end;
    c->dirty = 0;
    c->live = -1;
    forget_classes (c);
    OS_free (c->kept);
    c->kept = NULL;
}

/* Runs a change of the file's structure and settles it; when it fails the file is abandoned
   to its last settled state and the exception passed on. A file settled at close is left as
   the failure leaves it: its caller no longer trusts it. */
static void settled (INTEGER handle, void (*change) (INTEGER, const void *), const void *what) {
    RST3_control *c = control_of (handle);
    if (c->settled_at_close) {
        change (handle, what);
        return;
    }
    RT_jmp_buf *env = RTC4_push ();
    if (setjmp (env)) {
        RTC4_pop ();
        abandon (handle, c);
        RTC4_fail ();
        RT_end (-1);
        exit (255);
    }
    change (handle, what);
    settle (handle);
    RTC4_pop ();
}

/* A block below the end named on disk is written only after all that came before it. */
static void write_block (INTEGER handle, RST3_control *c, INTEGER offset, const unsigned char *b) {
    if (offset < c->durable_end && !c->settled_at_close) settle (handle);
    write_at (handle, offset, b, BLOCK);
}

/* ====== Control record ====== */

void RST3_encode_control (const RST3_control *c, unsigned char out[172]) {
    memset (out, 0, 172);
    RT_le32_put (out + 0, c->root);
    RT_le32_put (out + 4, c->largest_key);
    for (int i = 0; i < BUCKETS; i++) {
        RT_le32_put (out + 8 + 4 * i, c->name_heads[i]);
        RT_le32_put (out + 76 + 4 * i, c->id_heads[i]);
    }
    RT_le32_put (out + 156, c->id_counter);
    RT_le32_put (out + 160, c->end);
    RT_le32_put (out + 168, CHECK_VALUE);
}

static void decode_control (RST3_control *c, const unsigned char *in) {
    memset (c, 0, sizeof *c);
    c->root = RT_le32_get (in + 0);
    c->largest_key = RT_le32_get (in + 4);
    for (int i = 0; i < BUCKETS; i++) {
        c->name_heads[i] = RT_le32_get (in + 8 + 4 * i);
        c->id_heads[i] = RT_le32_get (in + 76 + 4 * i);
    }
    c->id_counter = RT_le32_get (in + 156);
    c->end = RT_le32_get (in + 160);
}

void RST3_free_control (RST3_control *c) {
    if (!c) return;
    forget_classes (c);
    OS_free (c->kept);
    OS_free (c);
}

void RTFM_connect_object_file (INTEGER handle) {
    unsigned char head[NEW_END];
    RST3_control  fresh;
    INTEGER       size = RTFM_file_size (handle);
    if (size == 0) {
        memset (&fresh, 0, sizeof fresh);
        fresh.id_counter = 1;
        fresh.end = NEW_END;
        memset (head, 0, sizeof head);
        memcpy (head, magic, sizeof magic);
        RST3_encode_control (&fresh, head + CONTROL_AT);
        write_at (handle, 0, head, NEW_END);
    } else {
        if (size < NEW_END) RT_raise_c ("file.connect_to", "must_be_object_file", 10001, VOIDREF);
        RTFM_seek (handle, 0);
        if (RTFM_read (handle, head, NEW_END) != NEW_END ||
            memcmp (head, magic, sizeof magic) != 0 ||
            RT_le32_get (head + CONTROL_AT + 168) != CHECK_VALUE)
            RT_raise_c ("file.connect_to", "must_be_object_file", 10001, VOIDREF);
        decode_control (&fresh, head + CONTROL_AT);
        if (fresh.end < NEW_END || fresh.end > size || fresh.id_counter < 1 ||
            fresh.largest_key < 0)
            RST3_raise_damaged (handle, "file.connect_to");
    }
    /* a new file is its header alone; what an older one holds is counted when first asked */
    fresh.live = size == 0 ? NEW_END : -1;
    RST3_encode_control (&fresh, fresh.durable);
    fresh.durable_end = fresh.end;
    RST3_control *c = OS_alloc (sizeof *c);
    *c = fresh;
    RST3_free_control (RTFM_object_header (handle));
    RTFM_set_object_header (handle, c);
}

/* ====== Space ====== */

INTEGER RST3_allocate (INTEGER handle, INTEGER size, BOOLEAN aligned) {
    RST3_control *c = control_of (handle);
    int64_t       offset = c->end;
    if (aligned) offset = (offset + size - 1) / size * size;
    if (offset + size > INT32_MAX) RT_raise_c ("file.put", RTFM_path (handle), 10028, VOIDREF);
    c->end = (INTEGER) (offset + size);
    c->dirty = 1;
    return (INTEGER) offset;
}

/* Space that became live (n > 0) or dead (n < 0), while the live bytes are known. */
static void count_live (RST3_control *c, int64_t n) {
    if (c->live >= 0) c->live += n;
}

void RST3_free (INTEGER handle, INTEGER offset, INTEGER size) {
    (void) handle, (void) offset, (void) size;
}

/* ====== Key index ====== */

typedef struct {
    INTEGER offset;
    INTEGER key[NODE_ENTRIES], value[NODE_ENTRIES], child[NODE_ENTRIES + 1];
    INTEGER count;
    BOOLEAN leaf;
} node;

/* Every search reads the root and the inner nodes on its way down, and a search of an index
   of 100,000 keys four nodes deep reads most of them again and again: they are kept decoded,
   each in the place its offset gives. 64 places hold the root and the level below it of such
   an index, and some of the next level, in 32 KB a file; a leaf is read once a search, and
   is not kept. Nodes never move and never turn into leaves, so a kept node stays one. */
#define KEPT_NODES 64

struct RST3_kept_nodes {
    node place[KEPT_NODES];
};

/* The place an offset read from the file gives, before it is checked: a damaged, negative one
   still names a place, whose kept node then has another offset. */
static node *kept_place (RST3_control *c, INTEGER offset) {
    return c->kept ? &c->kept->place[(uint32_t) offset / BLOCK % KEPT_NODES] : NULL;
}

static void keep_node (RST3_control *c, const node *n) {
    if (n->leaf) return;
    /* cleared as it is made: no place holds a node at offset 0 */
    if (!c->kept) c->kept = OS_alloc (sizeof *c->kept);
    *kept_place (c, n->offset) = *n;
}

static void read_node (INTEGER handle, RST3_control *c, INTEGER offset, node *n) {
    unsigned char b[BLOCK];
    node         *kept = kept_place (c, offset);
    if (kept && kept->offset == offset) {
        *n = *kept;
        return;
    }
    check_block (handle, c, offset, "file.item: key index");
    read_at (handle, offset, b, BLOCK, "file.item: key index");
    n->offset = offset;
    for (int i = 0; i < NODE_ENTRIES; i++) {
        n->key[i] = RT_le32_get (b + 8 * i);
        n->value[i] = RT_le32_get (b + 8 * i + 4);
    }
    for (int i = 0; i <= NODE_ENTRIES; i++) n->child[i] = RT_le32_get (b + 328 + 4 * i);
    n->count = RT_le32_get (b + 496);
    n->leaf = b[500];
    /* every node is written holding at least one entry: keys are never taken out */
    if (n->count < 1 || n->count > NODE_ENTRIES || n->leaf > 1)
        RST3_raise_damaged (handle, "file.item: key index");
    keep_node (c, n);
}

/* The node for a search that changes nothing: a kept one itself, else read into the buffer. */
static const node *node_at (INTEGER handle, RST3_control *c, INTEGER offset, node *buffer) {
    node *kept = kept_place (c, offset);
    if (kept && kept->offset == offset) return kept;
    read_node (handle, c, offset, buffer);
    return buffer;
}

static void write_node (INTEGER handle, const node *n) {
    unsigned char b[BLOCK];
    RST3_control *c = control_of (handle);
    memset (b, 0, sizeof b);
    for (int i = 0; i < NODE_ENTRIES; i++) {
        RT_le32_put (b + 8 * i, n->key[i]);
        RT_le32_put (b + 8 * i + 4, n->value[i]);
    }
    for (int i = 0; i <= NODE_ENTRIES; i++) RT_le32_put (b + 328 + 4 * i, n->child[i]);
    RT_le32_put (b + 496, n->count);
    b[500] = n->leaf;
    write_block (handle, c, n->offset, b);
    node *kept = kept_place (c, n->offset);
    if (kept && kept->offset == n->offset) *kept = *n;
}

static void new_node (INTEGER handle, node *n, BOOLEAN leaf) {
    memset (n, 0, sizeof *n);
    n->offset = RST3_allocate (handle, BLOCK, 1);
    count_live (control_of (handle), BLOCK);
    n->leaf = leaf;
}

/* First entry whose key is not below the key. */
static int position_in (const node *n, INTEGER key) {
    int lo = 0, hi = n->count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (n->key[mid] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

/* The node holding the key, with its entry index; null when the key has no entry. The node is
   a kept one or the buffer. */
static const node *find_entry (INTEGER handle, RST3_control *c, INTEGER key, node *buffer, int *index) {
    if (c->root == 0) return NULL;
    INTEGER offset = c->root;
    for (int depth = 0; depth < MAX_DEPTH; depth++) {
        const node *n = node_at (handle, c, offset, buffer);
        int         i = position_in (n, key);
        if (i < n->count && n->key[i] == key) {
            *index = i;
            return n;
        }
        if (n->leaf) return NULL;
        offset = n->child[i];
    }
    RST3_raise_damaged (handle, "file.item: key index");
    return NULL;
}

INTEGER RST3_lookup_key (INTEGER handle, INTEGER key) {
    RST3_control *c = control_of (handle);
    node          buffer;
    int           i;
    const node   *n = find_entry (handle, c, key, &buffer, &i);
    return n ? n->value[i] : 0;
}

static INTEGER stored_size (INTEGER handle, INTEGER value);

/* Gives the key's entry the value; the record it held, if any, is dead from then on. */
static int update_entry (INTEGER handle, RST3_control *c, INTEGER key, INTEGER value) {
    node        buffer;
    int         i;
    const node *found = find_entry (handle, c, key, &buffer, &i);
    if (!found) return 0;
    node n = *found;
    if (n.value[i] != 0 && c->live >= 0) {
        INTEGER old = stored_size (handle, n.value[i]);
        count_live (c, old < 0 ? (int64_t) old : -(int64_t) old);
    }
    n.value[i] = value;
    write_node (handle, &n);
    return 1;
}

static void remove_entry (INTEGER handle, const void *key) {
    update_entry (handle, control_of (handle), *(const INTEGER *) key, 0);
}

void RST3_remove_key (INTEGER handle, INTEGER key) { settled (handle, remove_entry, &key); }

/* Splits the full child at position i of the parent: entries 21..40 go to a new node,
   entry 20 moves up into the parent with the new node to its right. */
static void RST3_split_node (INTEGER handle, node *parent, int i, node *child) {
    node right;
    new_node (handle, &right, child->leaf);
    right.count = NODE_ENTRIES / 2;
    for (int k = 0; k < right.count; k++) {
        right.key[k] = child->key[k + 21];
        right.value[k] = child->value[k + 21];
    }
    for (int k = 0; k <= right.count; k++) right.child[k] = child->child[k + 21];
    for (int k = parent->count; k > i; k--) {
        parent->key[k] = parent->key[k - 1];
        parent->value[k] = parent->value[k - 1];
        parent->child[k + 1] = parent->child[k];
    }
    parent->key[i] = child->key[20];
    parent->value[i] = child->value[20];
    parent->child[i + 1] = right.offset;
    parent->count++;
    child->count = 20;
    for (int k = 20; k < NODE_ENTRIES; k++) child->key[k] = child->value[k] = 0;
    for (int k = 21; k <= NODE_ENTRIES; k++) child->child[k] = 0;
    /* the new node before the parent names it, the parent before the child loses its upper
       half: a lookup at any moment between finds every key, some of them twice */
    write_node (handle, &right);
    write_node (handle, parent);
    write_node (handle, child);
}

/* Inserts below a node that is not full, splitting each full child before entering it. */
static void RST3_insert_key (INTEGER handle, RST3_control *c, node *n, INTEGER key, INTEGER value) {
    for (int depth = 0; depth < MAX_DEPTH; depth++) {
        int i = position_in (n, key);
        if (i < n->count && n->key[i] == key) {
            n->value[i] = value;
            write_node (handle, n);
            return;
        }
        if (n->leaf) {
            for (int k = n->count; k > i; k--) {
                n->key[k] = n->key[k - 1];
                n->value[k] = n->value[k - 1];
            }
            n->key[i] = key;
            n->value[i] = value;
            n->count++;
            write_node (handle, n);
            return;
        }
        node child;
        read_node (handle, c, n->child[i], &child);
        if (child.count == NODE_ENTRIES) {
            RST3_split_node (handle, n, i, &child);
            if (n->key[i] == key) {
                n->value[i] = value;
                write_node (handle, n);
                return;
            }
            if (key > n->key[i]) read_node (handle, c, n->child[i + 1], &child);
        }
        *n = child;
    }
    RST3_raise_damaged (handle, "file.put: key index");
}

/* Gives the key the value: its entry when it has one, else a new entry. */
static void enter_key (INTEGER handle, RST3_control *c, INTEGER key, INTEGER value) {
    if (key > c->largest_key)
        c->largest_key = key;
    else if (update_entry (handle, c, key, value))
        return;
    node root;
    if (c->root == 0) {
        new_node (handle, &root, 1);
        c->root = root.offset;
    } else {
        read_node (handle, c, c->root, &root);
        if (root.count == NODE_ENTRIES) {
            node old = root;
            new_node (handle, &root, 0);
            root.child[0] = old.offset;
            c->root = root.offset;
            RST3_split_node (handle, &root, 0, &old);
        }
    }
    RST3_insert_key (handle, c, &root, key, value);
}

typedef struct {
    INTEGER key, value;
} key_entry;

static void enter_entry (INTEGER handle, const void *entry) {
    const key_entry *e = entry;
    enter_key (handle, control_of (handle), e->key, e->value);
}

/* Space for a record of the stored size (negated for a compressed one), taken at the end. */
static INTEGER take_record_space (INTEGER handle, INTEGER size) {
    INTEGER offset = RST3_allocate (handle, size < 0 ? -size : size, 0);
    count_live (control_of (handle), size < 0 ? -(int64_t) size : size);
    return offset;
}

/* Makes the record written at the offset the key's: the last write of a put. */
static void commit_record (INTEGER handle, INTEGER key, INTEGER offset, INTEGER size) {
    key_entry e = {key, size < 0 ? -offset : offset};
    settled (handle, enter_entry, &e);
}

INTEGER RST3_place_record (INTEGER handle, INTEGER key, INTEGER size) {
    INTEGER offset = take_record_space (handle, size);
    commit_record (handle, key, offset, size);
    return offset;
}

/* ====== Compression ====== */

/* The number of bytes before the first zero byte of the 8 at p, 8 when there is none. */
static int literal_bytes (const unsigned char *p) {
    uint64_t w;
    memcpy (&w, p, 8);
    uint64_t zero = (w - 0x0101010101010101u) & ~w & 0x8080808080808080u;
    return zero == 0 ? 8 : __builtin_ctzll (zero) / 8;
}

/* Zero runs of 1 to 250 bytes become 0 and the run's length; the head is kept.
   Gives the packed length, or -1 when packing would not make the record shorter. Two or more
   bytes up to the next zero among the next 8 are copied by one 8-byte store where both sides
   have room for it. */
INTEGER RST3_compress (const unsigned char *plain, INTEGER length, unsigned char *out) {
    INTEGER q = RST3_HEAD;
    memcpy (out, plain, RST3_HEAD);
    for (INTEGER p = RST3_HEAD; p < length;) {
        if (q + 2 > length - 1) return -1;
        if (plain[p] != 0) {
            if (p + 8 > length || plain[p + 1] == 0 || q + 10 > length) {
                out[q++] = plain[p++];
                continue;
            }
            int n = literal_bytes (plain + p);
            memcpy (out + q, plain + p, 8);
            p += n;
            q += n;
            continue;
        }
        INTEGER run = 0;
        while (p < length && plain[p] == 0 && run < 250) p++, run++;
        out[q++] = 0;
        out[q++] = (unsigned char) run;
    }
    return q < length ? q : -1;
}

/* Output room for the longest run, a run's 8-byte store, and one byte more. */
#define EXPAND_ROOM 258

/* Expands into exactly length bytes; -1 when the packed bytes do not make that length.
   A short run of zeros is one 8-byte store, and so are two or more bytes up to the next zero
   among the next 8 (stored integers leave few non-zero bytes together): the bytes such a store
   writes past what it stands for are written again by the rest of the expansion. While the
   output has room for any token and the packed bytes hold a whole run, only the runs' lengths
   are checked. */
INTEGER RST3_expand (const unsigned char *packed, INTEGER packed_length, unsigned char *out,
                     INTEGER length) {
    static const unsigned char zeros[8];
    if (packed_length < RST3_HEAD || length < RST3_HEAD) return -1;
    memcpy (out, packed, RST3_HEAD);
    const unsigned char *p = packed + RST3_HEAD, *p_end = packed + packed_length;
    unsigned char       *q = out + RST3_HEAD, *q_end = out + length;
    const unsigned char *p_last = p_end - 1;
    unsigned char       *q_last = length > EXPAND_ROOM ? q_end - EXPAND_ROOM : out;
    while (p < p_last && q < q_last) {
        if (*p != 0) {
            if (p[1] == 0 || p_end - p < 8) {
                *q++ = *p++;
                continue;
            }
            int n = literal_bytes (p);
            memcpy (q, p, 8);
            p += n;
            q += n;
            continue;
        }
        INTEGER run = p[1];
        if (run < 1 || run > 250) return -1;
        if (run <= 8)
            memcpy (q, zeros, 8);
        else
            memset (q, 0, (size_t) run);
        q += run;
        p += 2;
    }
    while (p < p_end) {
        if (*p != 0) {
            if (q == q_end) return -1;
            *q++ = *p++;
            continue;
        }
        if (p_end - p < 2) return -1;
        INTEGER run = p[1];
        if (run < 1 || run > 250 || run > q_end - q) return -1;
        memset (q, 0, (size_t) run);
        q += run;
        p += 2;
    }
    return q == q_end ? length : -1;
}

/* ====== Records ====== */

static unsigned char staging[STAGING];

/* Room for n bytes; what the buffer held is not kept, as every use fills it first. */
static void grow_buffer (unsigned char **buffer, INTEGER *capacity, INTEGER n) {
    if (*capacity >= n) return;
    OS_free (*buffer);
    *buffer = NULL;
    *capacity = 0;
    *buffer = OS_malloc ((size_t) n);
    *capacity = n;
}

/* The stored size of the key's record, negated when compressed; 0 when there is none. A
   damaged head's size of -2^31 stays -2^31, which no record has: it is negated as unsigned. */
static INTEGER stored_size (INTEGER handle, INTEGER value) {
    unsigned char head[RST3_HEAD];
    if (value == 0) return 0;
    read_at (handle, value < 0 ? -(int64_t) value : value, head, RST3_HEAD, "file.item: record");
    INTEGER size = RT_le32_get (head + 4);
    return value < 0 ? (INTEGER) (0u - (uint32_t) size) : size;
}

/* A record always goes to new space at the end, and becomes the key's only once it is
   written whole: rewritten in its old place, a record that a kill or a full disk cut short
   would be part old, part new. */

void RST3_begin_record (RST3_writer *w, INTEGER handle, INTEGER key, INTEGER objects,
                        INTEGER length) {
    static unsigned char *plain;
    static INTEGER        capacity;
    if (length < RST3_HEAD)
        RT_raise_c ("file.put", "Internal error @RST3_begin_record", 10019, VOIDREF);
    w->handle = handle;
    w->key = key;
    w->length = length;
    w->written = 0;
    if (length < RST3_COMPRESS_LIMIT) {
        grow_buffer (&plain, &capacity, length);
        w->buffer = plain;
        w->offset = 0;
    } else {
        w->buffer = staging;
        w->offset = take_record_space (handle, length);
    }
    w->used = 0;
    unsigned char head[RST3_HEAD];
    RT_le32_put (head, objects);
    RT_le32_put (head + 4, length);
    RT_le32_put (head + 8, length);
    RST3_write (w, head, RST3_HEAD);
}

static void flush_staging (RST3_writer *w) {
    write_at (w->handle, (int64_t) w->offset + w->written - w->used, staging, w->used);
    w->used = 0;
}

void RST3_write (RST3_writer *w, const void *bytes, INTEGER n) {
    if (n > w->length - w->written)
        RT_raise_c ("file.put", "Internal error @RST3_write", 10019, VOIDREF);
    if (w->buffer != staging) {
        memcpy (w->buffer + w->written, bytes, (size_t) n);
    } else if (n > STAGING - w->used) {
        flush_staging (w);
        if (n > STAGING) {
            write_at (w->handle, (int64_t) w->offset + w->written, bytes, n);
        } else {
            memcpy (staging, bytes, (size_t) n);
            w->used = n;
        }
    } else {
        memcpy (staging + w->used, bytes, (size_t) n);
        w->used += n;
    }
    w->written += n;
}

void RST3_end_record (RST3_writer *w) {
    static unsigned char *packed;
    static INTEGER        capacity;
    if (w->written != w->length)
        RT_raise_c ("file.put", "Internal error @RST3_end_record", 10019, VOIDREF);
    control_of (w->handle)->dirty = 1;
    if (w->buffer == staging) {
        flush_staging (w);
        commit_record (w->handle, w->key, w->offset, w->length);
        return;
    }
    grow_buffer (&packed, &capacity, w->length);
    INTEGER              n = RST3_compress (w->buffer, w->length, packed);
    const unsigned char *record = w->buffer;
    INTEGER              size = w->length;
    if (n > 0) {
        RT_le32_put (packed + 4, n);
        record = packed;
        size = -n;
    }
    INTEGER offset = take_record_space (w->handle, size);
    write_at (w->handle, offset, record, size < 0 ? -size : size);
    commit_record (w->handle, w->key, offset, size);
}

void RST3_put_record (INTEGER handle, INTEGER key, const unsigned char *record, INTEGER length) {
    RST3_writer w;
    RST3_begin_record (&w, handle, key, RT_le32_get (record), length);
    RST3_write (&w, record + RST3_HEAD, length - RST3_HEAD);
    RST3_end_record (&w);
}

/* Opens the key's record for reading: 0 when the key has none. A compressed record is read
   whole and expanded; a plain one is read through a window as the reading proceeds. */
BOOLEAN RST3_open_record (RST3_reader *r, INTEGER handle, INTEGER key) {
    static unsigned char *plain, *packed;
    static INTEGER        plain_capacity, packed_capacity;
    INTEGER               value = RST3_lookup_key (handle, key);
    if (value == 0) return 0;
    int64_t       offset = value < 0 ? -(int64_t) value : value;
    unsigned char head[RST3_HEAD];
    read_at (handle, offset, head, RST3_HEAD, "file.item: record");
    INTEGER stored = RT_le32_get (head + 4), length = RT_le32_get (head + 8);
    r->handle = handle;
    r->objects = RT_le32_get (head);
    r->length = length;
    r->at = RST3_HEAD;
    if (length < RST3_HEAD || r->objects < 0 || r->objects > length / 4 || offset < NEW_END ||
        offset + stored > RTFM_file_size (handle))
        RST3_raise_damaged (handle, "file.item: record");
    if (value < 0) {
        if (stored < RST3_HEAD || stored >= length || length >= RST3_COMPRESS_LIMIT)
            RST3_raise_damaged (handle, "file.item: record");
        grow_buffer (&packed, &packed_capacity, stored);
        grow_buffer (&plain, &plain_capacity, length);
        read_at (handle, offset, packed, stored, "file.item: record");
        if (RST3_expand (packed, stored, plain, length) != length)
            RST3_raise_damaged (handle, "file.item: record");
        r->window = plain;
        r->window_start = 0;
        r->window_length = length;
        r->offset = -1;
    } else {
        if (stored != length) RST3_raise_damaged (handle, "file.item: record");
        r->window = staging;
        r->window_start = RST3_HEAD;
        r->window_length = 0;
        r->offset = offset;
    }
    return 1;
}

void RST3_read (RST3_reader *r, void *bytes, INTEGER n) {
    unsigned char *out = bytes;
    if (n < 0 || n > r->length - r->at)
        RST3_raise_damaged (r->handle, "file.item: record cut short");
    while (n > 0) {
        INTEGER in_window = r->window_start + r->window_length - r->at;
        if (in_window <= 0) {
            INTEGER k = r->length - r->at < STAGING ? r->length - r->at : STAGING;
            if (n >= STAGING) {
                read_at (r->handle, r->offset + r->at, out, n, "file.item: record");
                r->at += n;
                return;
            }
            read_at (r->handle, r->offset + r->at, staging, k, "file.item: record");
            r->window_start = r->at;
            r->window_length = k;
            in_window = k;
        }
        INTEGER k = n < in_window ? n : in_window;
        memcpy (out, r->window + (r->at - r->window_start), (size_t) k);
        out += k;
        r->at += k;
        n -= k;
    }
}

INTEGER RST3_read_integer (RST3_reader *r) {
    unsigned char b[4];
    RST3_read (r, b, 4);
    return RT_le32_get (b);
}

/* ====== Class table ====== */

typedef struct {
    INTEGER       offset;
    unsigned char b[BLOCK];
} table_page;

static INTEGER page_count (const table_page *p) { return RT_le32_get (p->b); }
static INTEGER page_next (const table_page *p) { return RT_le32_get (p->b + 4); }
static INTEGER page_free (const table_page *p) { return RT_le32_get (p->b + 8); }
static INTEGER page_names (const table_page *p) { return RT_le32_get (p->b + 12); }

static void read_page (INTEGER handle, RST3_control *c, INTEGER offset, table_page *p) {
    check_block (handle, c, offset, "file.item: class table");
    read_at (handle, offset, p->b, BLOCK, "file.item: class table");
    p->offset = offset;
    INTEGER count = page_count (p), names = page_names (p), free_bytes = page_free (p);
    if (count < 0 || count > (BLOCK - 16) / 8 || names < 16 + 8 * count || names > BLOCK ||
        free_bytes < 0 || free_bytes > PAGE_FREE)
        RST3_raise_damaged (handle, "file.item: class table");
}

static void new_page (INTEGER handle, table_page *p) {
    memset (p->b, 0, BLOCK);
    p->offset = RST3_allocate (handle, BLOCK, 1);
    count_live (control_of (handle), BLOCK);
    RT_le32_put (p->b + 8, PAGE_FREE);
    RT_le32_put (p->b + 12, BLOCK);
}

static void write_page (INTEGER handle, const table_page *p) {
    write_block (handle, control_of (handle), p->offset, p->b);
}

/* The name at a name-page entry, checked to end (with its layout text) inside the page. */
static const char *entry_name (INTEGER handle, const table_page *p, int i, const char **layout) {
    INTEGER at = RT_le32_get (p->b + 16 + 8 * i);
    if (at < page_names (p) || at >= BLOCK) RST3_raise_damaged (handle, "file.item: class table");
    const char *name = (const char *) p->b + at;
    const void *end = memchr (name, 0, (size_t) (BLOCK - at));
    if (!end) RST3_raise_damaged (handle, "file.item: class table");
    const char *rest = (const char *) end + 1;
    if (rest >= (const char *) p->b + BLOCK ||
        !memchr (rest, 0, (size_t) ((const char *) p->b + BLOCK - rest)))
        RST3_raise_damaged (handle, "file.item: class table");
    *layout = rest;
    return name;
}

static INTEGER name_bucket (const char *name) {
    INTEGER h = 0;
    for (const unsigned char *b = (const unsigned char *) name; *b; b++)
        h = (5 * h + 3 * *b) % 3331;
    return h % BUCKETS;
}

/* A chain of more pages than the used space holds is a cycle of a damaged file. */
static INTEGER chain_limit (RST3_control *c) { return c->end / BLOCK + 1; }

/* Binary search of a name page; the entry index, or -(insertion point) - 1. */
static int search_name (INTEGER handle, const table_page *p, const char *name) {
    int low = 0, high = page_count (p) - 1;
    while (low <= high) {
        int         mid = (low + high) / 2;
        const char *layout;
        int         d = strcmp (entry_name (handle, p, mid, &layout), name);
        if (d == 0) return mid;
        if (d < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -low - 1;
}

static int search_id (const table_page *p, INTEGER id) {
    int low = 0, high = page_count (p) - 1;
    while (low <= high) {
        int     mid = (low + high) / 2;
        INTEGER d = RT_le32_get (p->b + 16 + 8 * mid);
        if (d == id) return mid;
        if (d < id)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -low - 1;
}

static void insert_entry (table_page *p, int at, INTEGER first, INTEGER second) {
    INTEGER count = page_count (p);
    memmove (p->b + 16 + 8 * (at + 1), p->b + 16 + 8 * at, (size_t) (8 * (count - at)));
    RT_le32_put (p->b + 16 + 8 * at, first);
    RT_le32_put (p->b + 20 + 8 * at, second);
    RT_le32_put (p->b, count + 1);
}

static void cache_class (RST3_control *c, INTEGER id, const char *name, const char *layout) {
    if (id >= c->cache_capacity) {
        INTEGER capacity = id + 16;
        c->names = OS_realloc (c->names, (size_t) capacity * sizeof *c->names);
        c->layouts = OS_realloc (c->layouts, (size_t) capacity * sizeof *c->layouts);
        c->descriptors = OS_realloc (c->descriptors, (size_t) capacity * sizeof *c->descriptors);
        for (INTEGER i = c->cache_capacity; i < capacity; i++)
            c->names[i] = NULL, c->layouts[i] = NULL, c->descriptors[i] = NULL;
        c->cache_capacity = capacity;
    }
    if (c->names[id]) return;
    size_t n = strlen (name), m = strlen (layout);
    c->names[id] = OS_malloc (n + m + 2);
    memcpy (c->names[id], name, n + 1);
    memcpy (c->names[id] + n + 1, layout, m + 1);
    c->layouts[id] = c->names[id] + n + 1;
}

/* The id of the last page of a bucket chain (reading it into p), or 0 for an empty chain. */
static INTEGER last_page (INTEGER handle, RST3_control *c, INTEGER head, table_page *p) {
    INTEGER offset = head, steps = 0;
    while (offset != 0) {
        if (++steps > chain_limit (c)) RST3_raise_damaged (handle, "file.item: class table");
        read_page (handle, c, offset, p);
        if (page_next (p) == 0) return offset;
        offset = page_next (p);
    }
    return 0;
}

/* Links a new page, already written, behind the last page of a chain or as the chain's head:
   a chain never names a page that is not there. */
static void link_page (INTEGER handle, INTEGER *head, table_page *last, INTEGER fresh) {
    if (*head == 0) {
        *head = fresh;
    } else {
        RT_le32_put (last->b + 4, fresh);
        write_page (handle, last);
    }
}

/* Enters the id into the last page of its bucket chain, or a new page behind it. */
static void enter_id (INTEGER handle, RST3_control *c, INTEGER id, INTEGER name_page) {
    table_page p, fresh;
    INTEGER   *head = &c->id_heads[id % BUCKETS];
    if (!last_page (handle, c, *head, &p) || page_free (&p) < 8) {
        new_page (handle, &fresh);
        insert_entry (&fresh, 0, id, name_page);
        RT_le32_put (fresh.b + 8, page_free (&fresh) - 8);
        write_page (handle, &fresh);
        link_page (handle, head, &p, fresh.offset);
        return;
    }
    insert_entry (&p, -search_id (&p, id) - 1, id, name_page);
    RT_le32_put (p.b + 8, page_free (&p) - 8);
    write_page (handle, &p);
}

INTEGER RST3_find_class_id (INTEGER handle, const char *name) {
    RST3_control *c = control_of (handle);
    table_page    p;
    INTEGER       offset = c->name_heads[name_bucket (name)], steps = 0;
    while (offset != 0) {
        if (++steps > chain_limit (c)) RST3_raise_damaged (handle, "file.put: class table");
        read_page (handle, c, offset, &p);
        int i = search_name (handle, &p, name);
        if (i >= 0) {
            const char *stored_layout;
            entry_name (handle, &p, i, &stored_layout);
            INTEGER id = RT_le32_get (p.b + 20 + 8 * i);
            cache_class (c, id, name, stored_layout);
            return id;
        }
        offset = page_next (&p);
    }
    return 0;
}

typedef struct {
    const char *name, *layout;
    INTEGER     id;
} class_entry;

/* A class the table lacks goes to the last page of its name chain, or a new page behind it.
   The counter that gives its id is in the file before either page names the id, and the id's
   page before the name's: an interrupted entry leaves at most an id that nothing names. */
static void enter_class (INTEGER handle, const void *entry) {
    class_entry  *e = (class_entry *) entry;
    RST3_control *c = control_of (handle);
    INTEGER      *head = &c->name_heads[name_bucket (e->name)];
    table_page    p, fresh;
    INTEGER       last = last_page (handle, c, *head, &p);
    INTEGER text = (INTEGER) (strlen (e->name) + 1 + strlen (e->layout) + 1);
    if (text + 9 > PAGE_FREE) RT_raise_c ("file.put", e->name, 10019, VOIDREF);
    BOOLEAN is_new = last == 0 || page_free (&p) < text + 9;
    table_page *target = &p;
    if (is_new) {
        new_page (handle, &fresh);
        target = &fresh;
    }
    INTEGER at = page_names (target) - text;
    memcpy (target->b + at, e->name, strlen (e->name) + 1);
    memcpy (target->b + at + strlen (e->name) + 1, e->layout, strlen (e->layout) + 1);
    RT_le32_put (target->b + 12, at);
    RT_le32_put (target->b + 8, page_free (target) - (text + 8));
    e->id = ++c->id_counter;
    c->dirty = 1;
    insert_entry (target, -search_name (handle, target, e->name) - 1, at, e->id);
    if (is_new) {
        write_page (handle, &fresh);
        enter_id (handle, c, e->id, fresh.offset);
        link_page (handle, head, &p, fresh.offset);
    } else {
        enter_id (handle, c, e->id, p.offset);
        write_page (handle, &p);
    }
}

INTEGER RST3_class_id (INTEGER handle, const char *name, const char *layout) {
    INTEGER found = RST3_find_class_id (handle, name);
    if (found != 0) return found;
    class_entry e = {name, layout, 0};
    settled (handle, enter_class, &e);
    cache_class (control_of (handle), e.id, name, layout);
    return e.id;
}

/* Finds the class of an id: its id page names the name page, which (or a later page of
   the same chain) holds the entry with that id. Null when the id is found nowhere. */
static const char *find_class (INTEGER handle, RST3_control *c, INTEGER id) {
    if (id >= 0 && id < c->cache_capacity && c->names[id]) return c->names[id];
    if (id < 2 || id > c->id_counter) return NULL;
    table_page p;
    INTEGER    offset = c->id_heads[id % BUCKETS], steps = 0, name_page = 0;
    while (offset != 0 && name_page == 0) {
        if (++steps > chain_limit (c)) RST3_raise_damaged (handle, "file.item: class table");
        read_page (handle, c, offset, &p);
        int i = search_id (&p, id);
        if (i >= 0) name_page = RT_le32_get (p.b + 20 + 8 * i);
        offset = page_next (&p);
    }
    steps = 0;
    for (offset = name_page; offset != 0; offset = page_next (&p)) {
        if (++steps > chain_limit (c)) RST3_raise_damaged (handle, "file.item: class table");
        read_page (handle, c, offset, &p);
        for (int i = 0; i < page_count (&p); i++) {
            if (RT_le32_get (p.b + 20 + 8 * i) == id) {
                const char *layout, *name = entry_name (handle, &p, i, &layout);
                cache_class (c, id, name, layout);
                return c->names[id];
            }
        }
    }
    return NULL;
}

INTEGER RST3_last_class_id (INTEGER handle) { return control_of (handle)->id_counter; }

const char *RST3_class_name (INTEGER handle, INTEGER id) {
    const char *name = find_class (handle, control_of (handle), id);
    if (!name) RT_raise_c ("file.item", "Internal error @RST3get_class", 10019, VOIDREF);
    return name;
}

const char *RST3_class_layout (INTEGER handle, INTEGER id) {
    RST3_class_name (handle, id);
    return control_of (handle)->layouts[id];
}

/* ====== Compaction ======
   Space is never reused in place, so a file whose records moved often holds mostly dead
   bytes. A file is compacted by copying what it holds into a new, empty object file. */

typedef struct {
    INTEGER *key, *value;
    INTEGER  count, capacity, nodes;
} entries;

/* Gathers every key that has a record, and counts the nodes; a node reached more often than
   the file has blocks means a damaged index, never an endless walk. */
static void gather (INTEGER handle, RST3_control *c, INTEGER offset, int depth, entries *e) {
    node n;
    if (depth >= MAX_DEPTH || ++e->nodes > c->end / BLOCK)
        RST3_raise_damaged (handle, "file.item: key index");
    read_node (handle, c, offset, &n);
    for (int i = 0; i <= n.count; i++) {
        if (!n.leaf) gather (handle, c, n.child[i], depth + 1, e);
        if (i == n.count || n.value[i] == 0) continue;
        if (e->count == e->capacity) {
            e->capacity = e->capacity ? 2 * e->capacity : 64;
            e->key = OS_realloc (e->key, (size_t) e->capacity * sizeof (INTEGER));
            e->value = OS_realloc (e->value, (size_t) e->capacity * sizeof (INTEGER));
        }
        e->key[e->count] = n.key[i];
        e->value[e->count++] = n.value[i];
    }
}

static void gather_all (INTEGER handle, RST3_control *c, entries *e) {
    e->count = e->nodes = 0;
    if (c->root != 0) gather (handle, c, c->root, 0, e);
}

/* The keys that hold a record, ascending, in a buffer that the next call overwrites. */
const INTEGER *RST3_keys (INTEGER handle, INTEGER *count) {
    static entries e;
    gather_all (handle, control_of (handle), &e);
    *count = e.count;
    return e.key;
}

static INTEGER table_pages (INTEGER handle, RST3_control *c, const INTEGER heads[BUCKETS]) {
    INTEGER pages = 0;
    for (int b = 0; b < BUCKETS; b++) {
        table_page p;
        INTEGER    steps = 0;
        for (INTEGER offset = heads[b]; offset != 0; offset = page_next (&p)) {
            if (++steps > chain_limit (c)) RST3_raise_damaged (handle, "file.item: class table");
            read_page (handle, c, offset, &p);
            pages++;
        }
    }
    return pages;
}

INTEGER RST3_used_bytes (INTEGER handle) { return control_of (handle)->end; }

/* The header, the key-index nodes, the class-table pages and every record that a key holds;
   the rest of the used space is dead. Counted by a walk of the index and the class table the
   first time, then kept as the file changes. The entries' buffer is kept from call to call,
   so a raise on a damaged file leaves nothing to free. */
INTEGER RST3_live_bytes (INTEGER handle) {
    static entries e;
    RST3_control  *c = control_of (handle);
    if (c->live < 0) {
        int64_t live = NEW_END;
        gather_all (handle, c, &e);
        live += (int64_t) BLOCK * (e.nodes + table_pages (handle, c, c->name_heads) +
                                   table_pages (handle, c, c->id_heads));
        for (INTEGER i = 0; i < e.count; i++) {
            INTEGER size = stored_size (handle, e.value[i]);
            live += size < 0 ? -(int64_t) size : size;
        }
        c->live = live;
    }
    return c->live < c->end ? (INTEGER) c->live : c->end;
}

/* The live bytes as kept so far; -1 while they were never counted. */
int64_t RST3_known_live_bytes (INTEGER handle) { return control_of (handle)->live; }

/* The live bytes of the file as a caller recorded them when it last wrote the file, so that no
   walk counts them again; a count already kept is not replaced. */
void RST3_assume_live_bytes (INTEGER handle, int64_t live) {
    RST3_control *c = control_of (handle);
    if (c->live < 0 && live >= NEW_END && live <= c->end) c->live = live;
}

/* Copies the class table, each class under the same id, and every record in its stored form,
   in ascending key order, into the empty object file to; the largest key stays the same. */
void RST3_copy_compact (INTEGER from, INTEGER to) {
    static entries e;
    RST3_control  *c = control_of (from), *t = control_of (to);
    if (t->root != 0 || t->id_counter != 1)
        RT_raise_c ("file.put", "Internal error @RST3_copy_compact", 10019, VOIDREF);
    for (INTEGER id = 2; id <= c->id_counter; id++) {
        const char *name = RST3_class_name (from, id);
        if (RST3_class_id (to, name, RST3_class_layout (from, id)) != id)
            RT_raise_c ("file.put", "Internal error @RST3_copy_compact", 10019, VOIDREF);
    }
    gather_all (from, c, &e);
    for (INTEGER i = 0; i < e.count; i++) {
        INTEGER size = stored_size (from, e.value[i]);
        int64_t source = e.value[i] < 0 ? -(int64_t) e.value[i] : e.value[i];
        if (size == INT32_MIN || (size < 0 ? -size : size) < RST3_HEAD)
            RST3_raise_damaged (from, "file.item: record");
        INTEGER n = size < 0 ? -size : size;
        INTEGER target = take_record_space (to, size);
        for (INTEGER done = 0; done < n;) {
            INTEGER k = n - done < STAGING ? n - done : STAGING;
            read_at (from, source + done, staging, k, "file.item: record");
            write_at (to, (int64_t) target + done, staging, k);
            done += k;
        }
        commit_record (to, e.key[i], target, size);
    }
    t->largest_key = c->largest_key;
    t->dirty = 1;
}
