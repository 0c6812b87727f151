/* The demo: a small program in the form of generated C. It makes a linked list and much
   garbage, lets the collector run, raises and rescues an exception with a retry, and shows
   the report that the raise left in "eiffel.err". */
#include <stdio.h>
#include <stdlib.h>
#include "generated_form.h"

/* ====== Class node (class 2): item, next ====== */

typedef struct {
    INTEGER Eitem;
    OBJREF  Enext;
} ECA_node;

ECDESC ECD_node, EECD_node;

void ECR2 (ECA_node *obj) { obj->Enext = VOIDREF; }

void ST2 (INTEGER d)
{
    ST_BEGIN (2, node, "node");
    cd->f13 = (void (*) (OBJREF)) ECR2;
    ST_ATTRIBUTES (2, " io");
    ST_ATTRIBUTE (0, Eitem, "item");
    ST_ATTRIBUTE (1, Enext, "next");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Enext);
    ST_END;
}

/* ====== Class demo (class 1, the root): first ====== */

typedef struct {
    OBJREF Efirst;
} ECA_demo;

ECDESC ECD_demo, EECD_demo;

void ECR1 (ECA_demo *obj) { obj->Efirst = VOIDREF; }

void ST1 (INTEGER d)
{
    ST_BEGIN (1, demo, "demo");
    cd->f13 = (void (*) (OBJREF)) ECR1;
    ST_ATTRIBUTES (1, " o");
    ST_ATTRIBUTE (0, Efirst, "first");
    ST_REFERENCES (1);
    (cd->f5)[0] = ST_OFFSET (Efirst);
    ST_END;
}

/* ====== Routines ====== */

#define LIST_LENGTH 1000
#define GARBAGE     200000

/* demo.build: puts LIST_LENGTH nodes holding 1..LIST_LENGTH in `first`, and makes GARBAGE
   nodes that nothing keeps. */
void E_build (RTF *_cf, OBJREF _a0) {
    register INTEGER _i0;
    OBJREF           _o[1];
    RTF              _mf;

    _i0 = 0;
    _o[0] = VOIDREF;

    RTF_sl (1, _o, _cf);
    for (_i0 = LIST_LENGTH; _i0 >= 1; _i0--) {
        _o[0] = RTMM_create (&ECD_node);
        ((ECA_node *) _o[0])->Eitem = _i0;
        ((ECA_node *) _o[0])->Enext = ((ECA_demo *) _a0)->Efirst;
        ((ECA_demo *) _a0)->Efirst = _o[0];
    }
    for (_i0 = 0; _i0 < GARBAGE; _i0++) {
        _o[0] = RTMM_create (&ECD_node);
        ((ECA_node *) _o[0])->Eitem = -1;
    }
    RTF_return;
}

/* demo.sum: the sum of the items of the list. */
INTEGER E_sum (RTF *_cf, OBJREF _a0) {
    register INTEGER _i0;
    OBJREF           _o[1];
    RTF              _mf;

    _i0 = 0;
    _o[0] = VOIDREF;

    RTF_sl (1, _o, _cf);
    for (_o[0] = ((ECA_demo *) _a0)->Efirst; _o[0] != VOIDREF; _o[0] = ((ECA_node *) _o[0])->Enext)
        _i0 += ((ECA_node *) _o[0])->Eitem;
    RTF_return;
    return _i0;
}

/* demo.checked_item (n): the item at position n of the list; raises "position_valid" when
   there is no such item. */
INTEGER E_checked_item (RTF *_cf, OBJREF _a0, INTEGER _a1) {
    register INTEGER _i0;
    OBJREF           _o[1];
    RTF              _mf;

    _i0 = 0;
    _o[0] = VOIDREF;

    RTF_sl (1, _o, _cf);
    if (_a1 < 1 || _a1 > LIST_LENGTH)
        RTC4_raise ((CHARACTER *) "demo.checked_item", (CHARACTER *) "position_valid", PRECONDITION,
                    _a0);
    for (_o[0] = ((ECA_demo *) _a0)->Efirst; _a1 > 1; _a1--) _o[0] = ((ECA_node *) _o[0])->Enext;
    _i0 = ((ECA_node *) _o[0])->Eitem;
    RTF_return;
    return _i0;
}

/* demo.careful_item (n): checked_item (n); its rescue clause retries once with position 1. */
INTEGER E_careful_item (RTF *_cf, OBJREF _a0, INTEGER _a1) {
    INTEGER     _i0, _i1;
    RT_jmp_buf *_env;
    RTF         _mf;

    _i0 = _i1 = 0;

    RTF_sl (0, (OBJREF *) 0, _cf);

    RTsjp ((char *) (&_i0));
    RTsjp ((char *) (&_i1));

start:
    _env = RTC4_push ();
    RTF_sg;
    RTF_sr;

    if (setjmp (_env)) goto rescue;

    _i0 = E_checked_item (&_mf, _a0, _i1 == 0 ? _a1 : 1);
    RTF_return;
    RTC4_pop ();
    return _i0;

rescue:
    RTC4_pop ();
    RTF_restore;
    if (_i1 == 0) {
        printf ("rescued the failed call of checked_item (%d); retrying with position 1\n",
                (int) _a1);
        _i1 = 1;
        goto start;
    }
    RTF_return;
    RTC4_fail ();
    return _i0;
}

/* demo.make: the root creation procedure. */
void E_make (RTF *_cf, OBJREF _a0) {
    RTF _mf;

    RTF_sl (0, (OBJREF *) 0, _cf);
    E_build (&_mf, _a0);
    printf ("made %d nodes, %d of them kept in a list, with collections on the way\n",
            LIST_LENGTH + GARBAGE, LIST_LENGTH);
    printf ("sum of the list's items after the collections: %d (expected %d)\n",
            (int) E_sum (&_mf, _a0), LIST_LENGTH * (LIST_LENGTH + 1) / 2);
    printf ("item at position 1001: %d\n", (int) E_careful_item (&_mf, _a0, 1001));
    RTF_return;
}

/* ====== Start-up, as in emain.c and main.c ====== */

static void start (void) {
    ST1 ((INTEGER) 0);
    ST2 ((INTEGER) 0);
}

static void show_report (void) {
    char  line[256];
    FILE *f = fopen ("eiffel.err", "r");
    if (f == NULL) return;
    printf ("\nthe report that the raise left in \"eiffel.err\":\n");
    while (fgets (line, sizeof line, f) != NULL) printf ("    %s", line);
    fclose (f);
}

int main (int argc, char **argv) {
    int result;

    RT_start (argc, argv);
    result = eiffel_run (&ECD_demo);
    show_report ();
    exit (result);
}
