/* classes.h: a small system of classes in the form of generated C, shared by the run3 tests:
   attribute structs, reference initialisers ECR<n>, descriptor set-up ST<n> and the start
   routine that emain.c's start-up calls. Class numbers: 1 root, 2 cell, 3 pair, 4 empty, 5 noattr, 6 blob, 7 outer,
   8 part (expanded in outer), 9 zor_spec, 10 _c_zor_spec, 11 string, 12 _io_sorted_table.
   Only noattr has blocks of 24 bytes, only blob of 216 and only zor_spec of 48. */
#ifndef CLASSES_H
#define CLASSES_H

#include <stdlib.h>
#include <string.h>
#include "generated_form.h"

typedef struct {
    INTEGER Ecount;
    INTEGER Elower;
    INTEGER Eupper;
} ECA_root;
typedef struct {
    OBJREF  Enext;
    INTEGER Evalue;
} ECA_cell;
typedef struct {
    OBJREF Eleft;
    OBJREF Eright;
} ECA_pair;
/* The member only gives the struct a size, since standard C has no empty struct; ST5 declares no
   attribute for it. */
typedef struct {
    char _E_NO_ATTR;
} ECA_noattr;
/* With INTEGER of four bytes the elements take 200 of the block's 216 bytes. */
typedef struct {
    INTEGER Edata[50];
} ECA_blob;
/* Although part is expanded here, Einner is a reference to a separate object, which ECR7 creates. */
typedef struct {
    OBJREF  Einner;
    INTEGER Etag;
} ECA_outer;
typedef struct {
    OBJREF  Eitem;
    INTEGER Emade;
} ECA_part;
typedef struct {
    INTEGER Ecount;
    OBJREF  Eexchg;
    BOOLEAN Elit;
    POINTER Estore;
} ECA_zor_spec;
typedef struct {
    INTEGER   Ecount;
    CHARACTER Eexchg;
    BOOLEAN   Elit;
    POINTER   Estore;
} ECA__c_zor_spec;
typedef struct {
    INTEGER Ecount;
    INTEGER Eh_code;
    OBJREF  Especial;
} ECA_string;
typedef struct {
    INTEGER Ecount;
    INTEGER Elower;
    INTEGER Eupper;
} ECA__io_sorted_table;
typedef struct {
    INTEGER Eunused;
} ECA_empty;

/* These variables and the functions below have external linkage, so only one translation unit of a
   program may include this header. */
ECDESC ECD_root, EECD_root, ECD_cell, EECD_cell, ECD_pair, EECD_pair, ECD_empty, EECD_empty,
        ECD_noattr, EECD_noattr, ECD_blob, EECD_blob, ECD_outer, EECD_outer, ECD_part, EECD_part,
        ECD_zor_spec, EECD_zor_spec, ECD__c_zor_spec, EECD__c_zor_spec, ECD_string, EECD_string,
        ECD__io_sorted_table, EECD__io_sorted_table;

/* What the tests make the initialiser of outer and the creation hook of part do. */
static void (*outer_initialising) (OBJREF obj);
/* Runs inside E_part_make with the caller's frame and the new part; while NULL, it is skipped. */
static void (*part_making) (RTF *cf, OBJREF current);

/* Sets only the reference; Evalue is left as the creation made it. */
void ECR2 (ECA_cell *obj) { obj->Enext = VOIDREF; }
void ECR3 (ECA_pair *obj) {
    obj->Eleft = VOIDREF;
    obj->Eright = VOIDREF;
}
/* The hook runs before Einner is assigned, so whatever it does happens while outer has no inner
   part yet. The part is then made from the expanded descriptor EECD_part, not ECD_part. */
void ECR7 (ECA_outer *obj) {
    if (outer_initialising != NULL) outer_initialising (obj);
    obj->Einner = RTMM_create (&EECD_part);
}
void ECR8 (ECA_part *obj) { obj->Eitem = VOIDREF; }
void ECR9 (ECA_zor_spec *obj) {
    obj->Eexchg = VOIDREF;
    obj->Estore = (POINTER) 0;
}
/* Eexchg is a character here, so unlike in ECR9 only the store needs clearing. */
void ECR10 (ECA__c_zor_spec *obj) { obj->Estore = (POINTER) 0; }
void ECR11 (ECA_string *obj) { obj->Especial = VOIDREF; }

/* Emade becomes 1 only after the hook returns; a hook that raises leaves it unset, which shows
   that the making was cut short. */
void E_part_make (RTF *_cf, OBJREF _a0) {
    if (part_making != NULL) part_making (_cf, _a0);
    ((ECA_part *) _a0)->Emade = 1;
}

void ST1 (INTEGER d)
{
    ST_BEGIN (1, root, "root");
    ST_END;
}

void ST2 (INTEGER d)
{
    ST_BEGIN (2, cell, "cell");
    cd->f13 = (void (*) (OBJREF)) ECR2;
    /* After the first character the string has one letter per attribute, in index order: o for
       Enext, i for Evalue. The count must agree with these letters. */
    ST_ATTRIBUTES (2, " oi");
    ST_ATTRIBUTE (0, Enext, "next");
    ST_ATTRIBUTE (1, Evalue, "value");
    /* The number of references must equal the entries stored in f5. Evalue is an integer and so
       has no entry. */
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Enext);
    ST_END;
}

void ST3 (INTEGER d)
{
    ST_BEGIN (3, pair, "pair");
    cd->f13 = (void (*) (OBJREF)) ECR3;
    ST_ATTRIBUTES (2, " oo");
    ST_ATTRIBUTE (0, Eleft, "left");
    ST_ATTRIBUTE (1, Eright, "right");
    ST_REFERENCES (2);
    (cd->f5)[0] = ST_OFFSET (Eleft);
    (cd->f5)[1] = ST_OFFSET (Eright);
    ST_END;
}

/* Object size 0: the run-time library must neither zero nor initialise its objects. */
static void never_called (OBJREF obj) {
    (void) obj;
    abort ();
}
void ST4 (INTEGER d)
{
    ST_BEGIN (4, empty, "empty");
    /* Must follow ST_BEGIN, to replace the size of a struct that does have a member. */
    cd->f3 = 0;
    cd->f13 = never_called;
    ST_END;
}

void ST5 (INTEGER d)
{
    ST_BEGIN (5, noattr, "noattr");
    ST_END;
}

void ST6 (INTEGER d)
{
    ST_BEGIN (6, blob, "blob");
    /* The 50 integers are declared as a single attribute at the offset of the first. */
    ST_ATTRIBUTES (1, " i");
    ST_ATTRIBUTE (0, Edata, "data");
    ST_END;
}

void ST7 (INTEGER d)
{
    ST_BEGIN (7, outer, "outer");
    cd->f13 = (void (*) (OBJREF)) ECR7;
    /* The leading e, where the other classes have a space, goes with the expanded attribute
       Einner, which is still listed in f5 as a reference. */
    ST_ATTRIBUTES (2, "eoi");
    ST_ATTRIBUTE (0, Einner, "inner");
    ST_ATTRIBUTE (1, Etag, "tag");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Einner);
    ST_END;
}

void ST8 (INTEGER d)
{
    ST_BEGIN (8, part, "part");
    cd->f13 = (void (*) (OBJREF)) ECR8;
    cd->f14 = E_part_make;
    ST_ATTRIBUTES (2, " oi");
    ST_ATTRIBUTE (0, Eitem, "item");
    ST_ATTRIBUTE (1, Emade, "made");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Eitem);
    ST_END;
}

void ST9 (INTEGER d)
{
    ST_BEGIN (9, zor_spec, "zor_spec");
    cd->f13 = (void (*) (OBJREF)) ECR9;
    ST_ATTRIBUTES (4, " iobp");
    ST_ATTRIBUTE (0, Ecount, "count");
    ST_ATTRIBUTE (1, Eexchg, "exchg");
    ST_ATTRIBUTE (2, Elit, "lit");
    ST_ATTRIBUTE (3, Estore, "store");
    /* Only Eexchg counts as a reference: Estore has the letter p and points to raw storage, not to
       an object. */
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Eexchg);
    ST_END;
}

void ST10 (INTEGER d)
{
    ST_BEGIN (10, _c_zor_spec, "_c_zor_spec");
    cd->f13 = (void (*) (OBJREF)) ECR10;
    ST_ATTRIBUTES (4, " icbp");
    ST_ATTRIBUTE (0, Ecount, "count");
    ST_ATTRIBUTE (1, Eexchg, "exchg");
    ST_ATTRIBUTE (2, Elit, "lit");
    ST_ATTRIBUTE (3, Estore, "store");
    ST_END;
}

void ST11 (INTEGER d)
{
    ST_BEGIN (11, string, "string");
    cd->f13 = (void (*) (OBJREF)) ECR11;
    ST_ATTRIBUTES (3, " iio");
    ST_ATTRIBUTE (0, Ecount, "count");
    ST_ATTRIBUTE (1, Eh_code, "h_code");
    ST_ATTRIBUTE (2, Especial, "special");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Especial);
    ST_END;
}

void ST12 (INTEGER d)
{
    ST_BEGIN (12, _io_sorted_table, "_io_sorted_table");
    /* Elower and Eupper stay in the struct but are not declared to the descriptor. */
    ST_ATTRIBUTES (1, " i");
    ST_ATTRIBUTE (0, Ecount, "count");
    ST_END;
}

/* Must run before any object of these classes is created, as creation reads the descriptors filled
   in here. Creating an outer also needs the descriptor of part. */
static void start (void) {
    ST1 ((INTEGER) 0);
    ST2 ((INTEGER) 0);
    ST3 ((INTEGER) 0);
    ST4 ((INTEGER) 0);
    ST5 ((INTEGER) 0);
    ST6 ((INTEGER) 0);
    ST8 ((INTEGER) 0);
    ST7 ((INTEGER) 0);
    ST9 ((INTEGER) 0);
    ST10 ((INTEGER) 0);
    ST11 ((INTEGER) 0);
    ST12 ((INTEGER) 0);
}

/* A string object holding text, its characters borrowed as a literal's are. */
static inline OBJREF new_string (const char *text, RTF *frame) {
    OBJREF s = RTMM_create (&ECD_string);
    /* The frame needs at least one slot, and slot 0 is overwritten. Storing the string there first
       keeps it reachable if creating the area starts a collection. */
    frame->refs[0] = s;
    /* The area needs no slot, as nothing is created before the string refers to it. Its count
       includes the closing NUL and the string's does not: "abc" gives 4 and 3. The text is not
       copied, so it must outlive the string. */
    OBJREF area = RTMM_create (&ECD__c_zor_spec);
    ((ECA__c_zor_spec *) area)->Estore = (POINTER) text;
    ((ECA__c_zor_spec *) area)->Elit = true;
    ((ECA__c_zor_spec *) area)->Ecount = (INTEGER) strlen (text) + 1;
    ((ECA_string *) s)->Especial = area;
    ((ECA_string *) s)->Ecount = (INTEGER) strlen (text);
    return s;
}

#endif
