/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "edcr.h"
#include             "H10.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_integer;
extern  ECDESC        EECD_integer;
extern  ECDESC        ECD_any;
extern  ECDESC        EECD_any;
ECDESC                ECD_coord;
ECDESC                EECD_coord;
/*------------------------------------------------------------------*/
void                  E67117066 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
void          E67117066 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67117066
    /* Defining EDCR67117066 swaps the body for a REMOVED_ROUTINE exception. The function itself
       remains, so its address in f14 below still resolves. */
    RTF                 _mf;


    RTF_sl(0, (OBJREF *) 0, _cf);
    /* Only Ex is assigned; Ey keeps the value it had before the call. */
    EA10(_a0)->Ex = ((INTEGER) 7);
    RTF_return;
#else
    RTC4_raise ((CHARACTER *) "coord.make", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
}
/*------------------------------------------------------------------*/
void    ECR10 (ECA_coord *obj)

{

}
/*------------------------------------------------------------------*/
void    ST10 (INTEGER d)

{
    /* A local instance used for its member addresses only; its contents are never read. */
    ECA_coord  p;
    ECDESC  *cd = &ECD_coord, *ecd = &EECD_coord;

    cd->f1          = (INTEGER) 10;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_coord);
    cd->f12         = "coord";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR10;
    /* The creation routine is stored directly, so its signature, a frame and an object, has to
       stay in step with what callers of f14 expect. */
    cd->f14         = E67117066;
    cd->f15         = (void (*)()) 0;
    /* The two letters i stand for x and y, matching entries 0 and 1 of f21 and f22. */
    cd->f20         = (char *) " ii";
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 2) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Ex)) - ((CHARACTER *) &p));
    (cd->f21) [1]   = (INTEGER) (((CHARACTER *) &(p.Ey)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 2) * sizeof (char *));
    (cd->f22) [0]   = (char *) "x";
    (cd->f22) [1]   = (char *) "y";
    (cd->f5)        = (INTEGER *) 0;
    /* f5 is null because neither attribute is a reference. This list holds the single parent and a
       null terminator. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_coord;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* Taken after the arrays are allocated, so the second descriptor gets the same pointers and
       needs no arrays of its own. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
