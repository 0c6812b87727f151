/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "H12.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_any;
extern  ECDESC        EECD_any;
ECDESC                ECD_shape;
ECDESC                EECD_shape;
/*------------------------------------------------------------------*/
static  BOOLEAN       EFpre    = false;
/* These switches start false. ST12 stores their addresses in f7, so code that holds the descriptor
   can turn them on at run time although they are static here. */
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
void  EIshape (OBJREF _a0, char *_rn)

{
    RTF       _mf;
    /* EFrec above zero marks that an assertion is being evaluated. Both counters have to be back
       at their entry values on return. */
    ++EFrec;
    ++RTMM_stop;
    /* No invariant clause is added for shape, so the check is the parent's alone, with the routine
       name passed on unchanged. */
    EIany (_a0, _rn);
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
int    EPRE67452940 (OBJREF _a0, BOOLEAN raise)

{
    /* There is nothing to test, so 1 (condition holds) comes back whatever raise says. */
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67452940 (OBJREF _a0, REAL _r0)

{
    RTF       _mf;
    ++EFrec;
    ++RTMM_stop;
    /* The test is strict: -0.5 raises "not_negative", while 0 passes. */
    if (_r0 < ((INTEGER) 0))
    {
       RTC4_raise ((CHARACTER *) "shape.area", (CHARACTER *) "not_negative", POSTCONDITION, _a0);
    }
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
void    ECR12 (ECA_shape *obj)

{
}
/*------------------------------------------------------------------*/
void    ST12 (INTEGER d)

{
    ECA_shape  p;
    ECDESC  *cd = &ECD_shape, *ecd = &EECD_shape;

    cd->f1          = (INTEGER) 12;
    cd->f2          = d;
    /* The dummy member in ECA_shape keeps this size above zero although there are no attributes. */
    cd->f3          = sizeof (ECA_shape);
    cd->f12         = "shape";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR12;
    cd->f14         = RT_null;
    cd->f15         = (void (*)()) 0;
    (cd->f7) [0]    = &EFpre;
    (cd->f7) [1]    = &EFpost;
    (cd->f7) [2]    = &EFclass;
    (cd->f7) [3]    = &EFlinv;
    (cd->f7) [4]    = &EFlvar;
    (cd->f7) [5]    = &EFdb;
    (cd->f7) [6]    = &EFchk;
    (cd->f7) [7]    = &EFtrace;
    cd->f20         = (char *) " ";
    (cd->f21)       = (INTEGER *) 0;
    (cd->f22)       = (char **) 0;
    (cd->f5)        = (INTEGER *) 0;
    /* Two slots serve one parent: the null entry ends the list. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_shape;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* Copy only after the shared fields are filled. The copy is shallow, so both descriptors use
       the same f8 array, and f6 is the one field changed afterwards. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
