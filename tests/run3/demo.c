/* The demo: a small program in the form of generated C. It makes a linked list and much
   garbage, lets the collector run, raises and rescues an exception with a retry, and shows
   the report that the raise left in "eiffel.err". */
#include <stdio.h>
#include <stdlib.h>
#include "eiffel.h"

/* ====== Class node (class 2): item, next ====== */

typedef struct {
   INTEGER       Eitem;
   OBJREF        Enext;
} ECA_node;

ECDESC ECD_node, EECD_node;

void    ECR2 (ECA_node *obj)
{

    obj->Enext = VOIDREF;
}

void    ST2 (d)

INTEGER d;

{
    ECA_node  p;
    ECDESC  *cd = &ECD_node, *ecd = &EECD_node;

    cd->f1          = (INTEGER) 2;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_node);
    cd->f12         = "node";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR2;
    cd->f14         = RT_null;
    cd->f15         = (OBJREF (*)()) 0;
    cd->f20         = (char *) " io";
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 2) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Eitem)) - ((CHARACTER *) &p));
    (cd->f21) [1]   = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 2) * sizeof (char *));
    (cd->f22) [0]   = (char *) "item";
    (cd->f22) [1]   = (char *) "next";
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 2) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) -1;
    cd->f8          = (ECDESC **) 0;
    cd->f9          = &EECD_node;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}

/* ====== Class demo (class 1, the root): first ====== */

typedef struct {
   OBJREF        Efirst;
} ECA_demo;

ECDESC ECD_demo, EECD_demo;

void    ECR1 (ECA_demo *obj)
{

    obj->Efirst = VOIDREF;
}

void    ST1 (d)

INTEGER d;

{
    ECA_demo  p;
    ECDESC  *cd = &ECD_demo, *ecd = &EECD_demo;

    cd->f1          = (INTEGER) 1;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_demo);
    cd->f12         = "demo";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR1;
    cd->f14         = RT_null;
    cd->f15         = (OBJREF (*)()) 0;
    cd->f20         = (char *) " o";
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 1) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Efirst)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 1) * sizeof (char *));
    (cd->f22) [0]   = (char *) "first";
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 2) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Efirst)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) -1;
    cd->f8          = (ECDESC **) 0;
    cd->f9          = &EECD_demo;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}

/* ====== Routines ====== */

#define LIST_LENGTH  1000
#define GARBAGE      200000

/* demo.build: puts LIST_LENGTH nodes holding 1..LIST_LENGTH in `first`, and makes GARBAGE
   nodes that nothing keeps. */
void          E_build (RTF *_cf, OBJREF _a0)
{
    register INTEGER    _i0;
    OBJREF              _o [1];
    RTF                 _mf;

    _i0 = 0;
    _o [0] = VOIDREF;

    RTF_sl(1, _o, _cf);
    for (_i0 = LIST_LENGTH; _i0 >= 1; _i0--)
    {
        _o [0] = RTMM_create (&ECD_node);
        ((ECA_node *) _o [0])->Eitem = _i0;
        ((ECA_node *) _o [0])->Enext = ((ECA_demo *) _a0)->Efirst;
        ((ECA_demo *) _a0)->Efirst = _o [0];
    }
    for (_i0 = 0; _i0 < GARBAGE; _i0++)
    {
        _o [0] = RTMM_create (&ECD_node);
        ((ECA_node *) _o [0])->Eitem = -1;
    }
    RTF_return;
}

/* demo.sum: the sum of the items of the list. */
INTEGER       E_sum (RTF *_cf, OBJREF _a0)
{
    register INTEGER    _i0;
    OBJREF              _o [1];
    RTF                 _mf;

    _i0 = 0;
    _o [0] = VOIDREF;

    RTF_sl(1, _o, _cf);
    for (_o [0] = ((ECA_demo *) _a0)->Efirst; _o [0] != VOIDREF; _o [0] = ((ECA_node *) _o [0])->Enext)
        _i0 += ((ECA_node *) _o [0])->Eitem;
    RTF_return;
    return _i0;
}

/* demo.checked_item (n): the item at position n of the list; raises "position_valid" when
   there is no such item. */
INTEGER       E_checked_item (RTF *_cf, OBJREF _a0, INTEGER _a1)
{
    register INTEGER    _i0;
    OBJREF              _o [1];
    RTF                 _mf;

    _i0 = 0;
    _o [0] = VOIDREF;

    RTF_sl(1, _o, _cf);
    if (_a1 < 1 || _a1 > LIST_LENGTH)
        RTC4_raise ((CHARACTER *) "demo.checked_item", (CHARACTER *) "position_valid", PRECONDITION, _a0);
    for (_o [0] = ((ECA_demo *) _a0)->Efirst; _a1 > 1; _a1--)
        _o [0] = ((ECA_node *) _o [0])->Enext;
    _i0 = ((ECA_node *) _o [0])->Eitem;
    RTF_return;
    return _i0;
}

/* demo.careful_item (n): checked_item (n); its rescue clause retries once with position 1. */
INTEGER       E_careful_item (RTF *_cf, OBJREF _a0, INTEGER _a1)
{
    INTEGER             _i0, _i1;
    RT_jmp_buf          *_env;
    RTF                 _mf;

    _i0 = _i1 = 0;

    RTF_sl(0, (OBJREF *) 0, _cf);
 
    RTsjp ((char *) (&_i0));
    RTsjp ((char *) (&_i1));
 
start :
    _env = RTC4_push ();
    RTF_sg;
    RTF_sr;

    if (setjmp (_env))
        goto rescue;

    _i0 = E_checked_item (&_mf, _a0, _i1 == 0 ? _a1 : 1);
    RTF_return;
    RTC4_pop ();
    return _i0;

rescue:
    RTC4_pop ();
    RTF_restore;
    if (_i1 == 0)
    {
        printf ("rescued the failed call of checked_item (%d); retrying with position 1\n", (int) _a1);
        _i1 = 1;
        goto start;
    }
    RTF_return;
    RTC4_fail ();
    return _i0;
}

/* demo.make: the root creation procedure. */
void          E_make (RTF *_cf, OBJREF _a0)
{
    RTF                 _mf;

    RTF_sl(0, (OBJREF *) 0, _cf);
    E_build (&_mf, _a0);
    printf ("made %d nodes, %d of them kept in a list, with collections on the way\n",
            LIST_LENGTH + GARBAGE, LIST_LENGTH);
    printf ("sum of the list's items after the collections: %d (expected %d)\n",
            (int) E_sum (&_mf, _a0), LIST_LENGTH * (LIST_LENGTH + 1) / 2);
    printf ("item at position 1001: %d\n", (int) E_careful_item (&_mf, _a0, 1001));
    RTF_return;
}

/* ====== Start-up, as in emain.c and main.c ====== */

static  void  start (void)
{
    ST1 ((INTEGER) 0);
    ST2 ((INTEGER) 0);
}

void eiffel_start (argc, argv, envp)

int     argc;
char    **argv;
char    **envp;

{
    (void) envp;
    RT_start (argc, argv);
}

int  eiffel_run ()

{
    RT_jmp_buf  *_env;
    OBJREF  _a0;
    RTF     _mf;

    _env = RTC4_push ();
    _a0  = VOIDREF;
    RTF_sl(1, &_a0, (&_mf));
    RTF_sn("main");
    RTF_sc;
 
    if (setjmp (_env))
        goto fail;

    start ();
    RTMM_run ();

    _a0 = RTMM_create (&ECD_demo);
    RTMM_set_root (&_mf);
    E_make (&_mf, _a0);

    RT_end ((INTEGER) 0);
    return ((int) RT_exit_code);

fail :
    RT_end ((INTEGER) -1);
    return (-1);
}

static void show_report (void)
{
    char line [256];
    FILE *f = fopen ("eiffel.err", "r");
    if (f == NULL)
        return;
    printf ("\nthe report that the raise left in \"eiffel.err\":\n");
    while (fgets (line, sizeof line, f) != NULL)
        printf ("    %s", line);
    fclose (f);
}

int main (int argc, char **argv, char **envp)
{
    int     result;

    eiffel_start (argc, argv, envp);
    result = eiffel_run ();
    show_report ();
    exit (result);
}
