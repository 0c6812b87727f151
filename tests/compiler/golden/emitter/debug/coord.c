/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "H10.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_integer;
extern  ECDESC        EECD_integer;
extern  ECDESC        ECD_any;
extern  ECDESC        EECD_any;
ECDESC                ECD_coord;
/* ST10 fills this second descriptor as a copy of ECD_coord that differs in f6 alone. */
ECDESC                EECD_coord;
/*------------------------------------------------------------------*/
static  BOOLEAN       EFpre    = false;
/* The switches are static and start as false. ST10 puts their addresses into f7, through which
   code elsewhere can turn them on for this class alone. */
static  BOOLEAN       EFpost   = false;
static  BOOLEAN       EFclass  = false;
static  BOOLEAN       EFlinv   = false;
static  BOOLEAN       EFlvar   = false;
static  BOOLEAN       EFdb     = false;
static  BOOLEAN       EFchk    = false;
static  BOOLEAN       EFtrace  = false;
extern  BOOLEAN       EFsysval;
/*------------------------------------------------------------------*/
extern  void          EIany (OBJREF, char *);
/*------------------------------------------------------------------*/
void                  E67117066 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
void  EIcoord (OBJREF _a0, char *_rn)

{
    RTF       _mf;
    /* While EFrec is above zero, the "!EFrec" tests in the routines fail, so a check cannot set
       off further checks. Both counters are put back at the end. */
    ++EFrec;
    ++RTMM_stop;
    /* The class has no clause of its own, so only the inherited invariant is checked. */
    EIany (_a0, _rn);
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
int    EPRE67117066 (OBJREF _a0, BOOLEAN raise)

{
    /* With no precondition to test, the answer is 1 whatever raise says. */
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67117066 (OBJREF _a0)

{
}
/*------------------------------------------------------------------*/
void          E67117066 (RTF *_cf, OBJREF _a0)

{
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("coord.make", "o", _a0);


    /* Links this routine's frame to the caller's; the count is 0 because there are no local
       references. */
    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("coord.make");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_coord, _a0, "coord.make", 0);
    }
    /* The void test must come before the assignment below, which writes through _a0. */
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "coord.make", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcoord (_a0, "coord.make");
    REIC;
    ESLINE(10);
    EA10(_a0)->Ex = ((INTEGER) 7);
    /* The check on leaving does not ask for RTF_ic, as the one on entry does. */
    if (EFclass && RTF_inv && !EFrec)
        EIcoord (_a0, "coord.make");
    if (EFtrace)
        RTTR2 ("coord.make", "");

    RTF_return;
}
/*------------------------------------------------------------------*/
void    ECR10 (ECA_coord *obj)

{

}
/*------------------------------------------------------------------*/
void    ST10 (INTEGER d)

{
    /* Serves only to work out the attribute offsets; its contents are never read. */
    ECA_coord  p;
    ECDESC  *cd = &ECD_coord, *ecd = &EECD_coord;

    cd->f1          = (INTEGER) 10;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_coord);
    cd->f12         = "coord";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR10;
    cd->f14         = E67117066;
    cd->f15         = (void (*)()) 0;
    (cd->f7) [0]    = &EFpre;
    (cd->f7) [1]    = &EFpost;
    (cd->f7) [2]    = &EFclass;
    (cd->f7) [3]    = &EFlinv;
    (cd->f7) [4]    = &EFlvar;
    (cd->f7) [5]    = &EFdb;
    (cd->f7) [6]    = &EFchk;
    (cd->f7) [7]    = &EFtrace;
    cd->f20         = (char *) " ii";
    /* Offsets and names run in parallel: index 0 is x and index 1 is y in both f21 and f22. */
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 2) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Ex)) - ((CHARACTER *) &p));
    (cd->f21) [1]   = (INTEGER) (((CHARACTER *) &(p.Ey)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 2) * sizeof (char *));
    (cd->f22) [0]   = (char *) "x";
    (cd->f22) [1]   = (char *) "y";
    (cd->f5)        = (INTEGER *) 0;
    /* The list of parents ends with a null pointer, so it takes two slots for one parent. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_coord;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* The copy has to follow the last assignment to cd, or ecd would lack that field. Both share
       the tables allocated above. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    /* Both descriptors are complete by now, f6 included. */
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
