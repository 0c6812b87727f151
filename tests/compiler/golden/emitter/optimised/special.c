/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "edcr.h"
#include             "H13.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_integer;
extern  ECDESC        EECD_integer;
extern  ECDESC        ECD_boolean;
extern  ECDESC        EECD_boolean;
extern  ECDESC        ECD_real;
extern  ECDESC        EECD_real;
extern  ECDESC        ECD_coord;
extern  ECDESC        EECD_coord;
extern  ECDESC        ECD_counter;
extern  ECDESC        EECD_counter;
extern  ECDESC        ECD_string;
extern  ECDESC        EECD_string;
extern  ECDESC        ECD_bit_n;
extern  ECDESC        EECD_bit_n;
ECDESC                ECD_special;
ECDESC                EECD_special;
/*------------------------------------------------------------------*/
void                  E67231757 (RTF *, OBJREF, INTEGER);
/*------------------------------------------------------------------*/
void          E67231757 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{
#ifndef EDCR67231757
    /* With EDCR67231757 defined, a call raises REMOVED_ROUTINE instead of changing the count. */
    RTF                 _mf;


    RTF_sl(0, (OBJREF *) 0, _cf);
    /* Only the addition is done here: no void test, precondition, postcondition or invariant. A
       void _a0 would be dereferenced, so callers have to pass a real object. */
    EA13(_a0)->Ecount = EA13(_a0)->Ecount + _a1;
    RTF_return;
#else
    RTC4_raise ((CHARACTER *) "special.increment", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
}
/*------------------------------------------------------------------*/
void    ECR13 (ECA_special *obj)

{

    obj->Elabel = VOIDREF;
    /* Emask is the one attribute that counter does not have, and it is given a value here instead
       of starting void. */
    obj->Emask = RTC3_make ((INTEGER) 12);
    obj->Enext = VOIDREF;
    /* Runs once per initialised object, so two special objects do not share a coord. */
    obj->Eorigin = RTMM_create (&EECD_coord);
    obj->Eplace = (POINTER) 0;
}
/*------------------------------------------------------------------*/
void    ST13 (INTEGER d)

{
    /* Serves as a template for measuring offsets; no value in it is used. */
    ECA_special  p;
    ECDESC  *cd = &ECD_special, *ecd = &EECD_special;

    cd->f1          = (INTEGER) 13;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_special);
    cd->f12         = "special";
    cd->f6          = false;
    /* The cast lets a function taking ECA_special * fit the general slot type, so it has to be
       called with an object of this class. */
    cd->f13         = (void (*)(OBJREF)) ECR13;
    cd->f14         = RT_null;
    cd->f15         = (void (*)()) 0;
    /* One letter per attribute follows the first character. Compared with counter there is one
       more o, for mask. */
    cd->f20         = (char *) "eiboooopr";
    /* The order is alphabetical by attribute name, so mask moves the later entries up by one: next
       is entry 3 for counter and entry 4 here. Indexes cannot be carried over from the parent. */
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 8) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Ecount)) - ((CHARACTER *) &p));
    (cd->f21) [1]   = (INTEGER) (((CHARACTER *) &(p.Edone)) - ((CHARACTER *) &p));
    (cd->f21) [2]   = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f21) [3]   = (INTEGER) (((CHARACTER *) &(p.Emask)) - ((CHARACTER *) &p));
    (cd->f21) [4]   = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f21) [5]   = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f21) [6]   = (INTEGER) (((CHARACTER *) &(p.Eplace)) - ((CHARACTER *) &p));
    (cd->f21) [7]   = (INTEGER) (((CHARACTER *) &(p.Eratio)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 8) * sizeof (char *));
    (cd->f22) [0]   = (char *) "count";
    (cd->f22) [1]   = (char *) "done";
    (cd->f22) [2]   = (char *) "label";
    (cd->f22) [3]   = (char *) "mask";
    (cd->f22) [4]   = (char *) "next";
    (cd->f22) [5]   = (char *) "origin";
    (cd->f22) [6]   = (char *) "place";
    (cd->f22) [7]   = (char *) "ratio";
    /* Five slots for four references, as the last one holds the -1 that ends the list. Numbers,
       the boolean and the raw pointer are left out. */
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 5) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) (((CHARACTER *) &(p.Emask)) - ((CHARACTER *) &p));
    (cd->f5) [2]    = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f5) [3]    = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f5) [4]    = (INTEGER) -1;
    /* Only the direct parent is named; any is reached through counter's own list. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_counter;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_special;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* A shallow copy: f5, f8, f21 and f22 point to the same memory in both descriptors, so neither
       can release or alter them alone. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    /* Set on the copy only, which leaves cd with false and gives the two descriptors their one
       difference. */
    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
