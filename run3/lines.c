/* A text split into line strings and lines joined back into a text, for the paged text file.
   Lines end with a line feed; a carriage return just before it is dropped, so texts with
   either line end split alike. A line is never cut, whatever its length. */

#include <string.h>
#include "runtime.h"

/* The attributes of the array classes in name order: lower, special, store (the base pointer,
   at which element i lies i elements further on). */
typedef struct {
    INTEGER lower;
    OBJREF  special;
    POINTER store;
} array_object;

#define CHUNK      1024 /* characters asked of the chunk routine at a time */
#define PAGE_LINES 1024 /* line slots of a page */
#define BLOCK      1024 /* bytes handed to the write routine at a time */

typedef OBJREF (*chunk_routine) (RTF *, OBJREF, INTEGER, INTEGER);
typedef void (*page_routine) (RTF *, OBJREF, OBJREF, INTEGER);
typedef void (*write_routine) (RTF *, OBJREF, OBJREF, INTEGER, INTEGER);
typedef void (*load_routine) (RTF *, OBJREF, INTEGER);
typedef OBJREF (*current_routine) (RTF *, OBJREF);

static INTEGER split_count = 0;

/* The line being gathered: it grows to the longest line met and is kept for the next split,
   so that a raise from a callback leaks nothing. */
static char  *line = NULL;
static size_t line_length = 0, line_capacity = 0;

/* Room for one more character and the NUL. */
static void line_room (void) {
    if (line_length + 2 > line_capacity) {
        line_capacity = line_capacity == 0 ? 256 : 2 * line_capacity;
        line = OS_realloc (line, line_capacity);
    }
}

static void line_add (char c) {
    line_room ();
    line[line_length++] = c;
}

typedef struct {
    RTF          frame;
    OBJREF       owner;
    page_routine page;
    OBJREF       lines;
    INTEGER      slot;
    INTEGER      pages;
} splitter;

static void put_line (splitter *s) {
    array_object *a = (array_object *) s->lines;

    if (line_length > 0 && line[line_length - 1] == '\r') line_length--;
    line_room ();
    line[line_length] = '\0';
    ((OBJREF *) a->store)[a->lower + s->slot] = RTC2_from_c ((CHARACTER *) line);
    line_length = 0;
    split_count++;
    if (++s->slot == PAGE_LINES) {
        s->page (&s->frame, s->owner, s->lines, ++s->pages);
        s->slot = 0;
    }
}

void RT_split_lines (OBJREF owner, POINTER chunk, POINTER page, INTEGER n, OBJREF lines) {
    splitter      s;
    chunk_routine read_chunk = (chunk_routine) chunk;
    array_object *a;
    INTEGER       p, k, last;
    char          c;

    memset (&s, 0, sizeof s);
    s.owner = owner;
    s.page = (page_routine) page;
    s.lines = lines;
    split_count = 0;
    line_length = 0;
    for (p = 1; p <= n; p = last + 1) {
        last = n - p < CHUNK - 1 ? n : p + CHUNK - 1;
        a = (array_object *) read_chunk (&s.frame, owner, p, p + CHUNK - 1);
        for (k = p; k <= last; k++) {
            c = ((char *) a->store)[k];
            if (c == '\n')
                put_line (&s);
            else
                line_add (c);
        }
    }
    if (n <= 0 || line_length > 0) put_line (&s);
    s.page (&s.frame, owner, lines, s.pages + 1);
}

INTEGER RT_split_count (void) { return split_count; }

typedef struct {
    RTF           frame;
    OBJREF        owner;
    write_routine write;
    OBJREF        buffer;
    char         *block;
    INTEGER       used;
    INTEGER       position;
} joiner;

static void flush_block (joiner *j) {
    if (j->used > 0) {
        j->write (&j->frame, j->owner, j->buffer, j->position, j->position + j->used - 1);
        j->position += j->used;
        j->used = 0;
    }
}

/* Bytes go to the block and the block to the write routine whenever it is full, so a line
   longer than a block is written whole across several. */
static void join_bytes (joiner *j, const char *text, size_t n) {
    size_t room, part;

    while (n > 0) {
        room = (size_t) (BLOCK - j->used);
        part = n < room ? n : room;
        memcpy (j->block + j->used, text, part);
        j->used += (INTEGER) part;
        text += part;
        n -= part;
        if (j->used == BLOCK) flush_block (j);
    }
}

void RT_join_lines (OBJREF owner, POINTER write, POINTER load, POINTER current, OBJREF records,
                    INTEGER count, OBJREF buffer) {
    array_object *r = (array_object *) records, *page;
    const char   *separator = (const char *) RT_line_separator ();
    CHARACTER    *text;
    INTEGER       k, record;
    joiner        j;
    POINTER       block;
    CHARACTER     kind;
    INTEGER       size;

    memset (&j, 0, sizeof j);
    j.owner = owner;
    j.write = (write_routine) write;
    j.buffer = buffer;
    j.position = 1;
    zor_info (((array_object *) buffer)->special, &kind, &size, &block);
    j.block = block;
    for (k = 0; k < count; k++) {
        record = ((INTEGER *) r->store)[r->lower + k];
        ((load_routine) load) (&j.frame, owner, record / PAGE_LINES);
        page = (array_object *) ((current_routine) current) (&j.frame, owner);
        text = RTC2_c_text (((OBJREF *) page->store)[page->lower + record % PAGE_LINES]);
        if (text != NULL) join_bytes (&j, (const char *) text, strlen ((const char *) text));
        join_bytes (&j, separator, strlen (separator));
    }
    flush_block (&j);
}
