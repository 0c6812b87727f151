/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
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
static  BOOLEAN       EFpre    = false;
/* E67231757 reads EFpre, EFpost, EFclass and EFtrace before each kind of check. Their addresses go
   into f7 in declaration order, so that order and the f7 indexes belong together. */
static  BOOLEAN       EFpost   = false;
static  BOOLEAN       EFclass  = false;
static  BOOLEAN       EFlinv   = false;
static  BOOLEAN       EFlvar   = false;
static  BOOLEAN       EFdb     = false;
static  BOOLEAN       EFchk    = false;
static  BOOLEAN       EFtrace  = false;
extern  BOOLEAN       EFsysval;
/*------------------------------------------------------------------*/
extern  void          EIcounter (OBJREF, char *);
extern  int           EPRE67231755 (OBJREF, INTEGER, BOOLEAN);
extern  void          EPOE67231755 (OBJREF, INTEGER);
/*------------------------------------------------------------------*/
void                  E67231757 (RTF *, OBJREF, INTEGER);
/*------------------------------------------------------------------*/
void  EIspecial (OBJREF _a0, char *_rn)

{
    RTF       _mf;
    /* While EFrec is non-zero, E67231757 skips its own assertion checks, so a routine called from
       inside an assertion does not start checking again. */
    ++EFrec;
    ++RTMM_stop;
    /* The invariant of special is the inherited one, so the whole object is handed to the check
       for counter. */
    EIcounter (_a0, _rn);
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
int    EPRE67231757 (OBJREF _a0, INTEGER _a1, BOOLEAN raise)

{
    RTF       _mf;
    ++EFrec;
    ++RTMM_stop;
    /* Preconditions combine by "or": the inherited one is tried first, and passing false asks it
       to report failure by its result, since the clause below may still accept the call. */
    if (EPRE67231755 (_a0, _a1, false))
    {
      /* Each early exit has to undo both increments; otherwise EFrec would stay above zero and
         later checks would be skipped. */
      --EFrec;
      --RTMM_stop;
      return 1;
    }
    /* This is reached only when the inherited condition failed. An argument of 0 is then still
       accepted; an argument of 3 is refused. */
    if (_a1 != ((INTEGER) 0))
    {
       /* With raise false the caller wants only an answer, so 0 is returned and no exception is
          raised. A redefinition further down can use this the way the inherited check is used
          above. */
       if (!raise)
       {
          --EFrec;
          --RTMM_stop;
          return 0;
       }
       RTC4_raise ((CHARACTER *) "special.increment", (CHARACTER *) "", PRECONDITION, _a0);
    }
    --EFrec;
    --RTMM_stop;
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67231757 (OBJREF _a0, INTEGER _a1)

{
    RTF       _mf;
    ++EFrec;
    ++RTMM_stop;
    /* Postconditions combine by "and": the inherited one is checked first, and the clause below
       has to hold as well. */
    EPOE67231755 (_a0, _a1);
    /* Ecount is read after the update and must be at least 1. A count of 0 that is incremented by
       0 raises "counted". */
    if (EA13(_a0)->Ecount <= ((INTEGER) 0))
    {
       RTC4_raise ((CHARACTER *) "special.increment", (CHARACTER *) "counted", POSTCONDITION, _a0);
    }
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
void          E67231757 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("special.increment", "oi", _a0, _a1);


    /* This routine has no local references to register, hence the zero count and null array; _cf
       links the frame to the caller's. */
    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("special.increment");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_special, _a0, "special.increment", 0);
    }
    /* The target is tested before the assertions and the body, because both go on to use the
       object behind _a0. */
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "special.increment", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    /* The result can be ignored because raise is true, so a failed condition raises instead of
       returning 0. Nothing is checked while another assertion is being evaluated. */
    if (EFpre && !EFrec)
    {
        (void) EPRE67231757 (_a0, _a1, true);
    }
    /* The invariant check on entry also depends on RTF_ic; the one on exit does not. */
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIspecial (_a0, "special.increment");
    REIC;
    ESLINE(10);
    /* With Ecount 4 and _a1 3 the new count is 7, and the postcondition below sees that 7. */
    EA13(_a0)->Ecount = EA13(_a0)->Ecount + _a1;
    if (EFpost && !EFrec)
        EPOE67231757 (_a0, _a1);
    if (EFclass && RTF_inv && !EFrec)
        EIspecial (_a0, "special.increment");
    if (EFtrace)
        RTTR2 ("special.increment", "");

    RTF_return;
}
/*------------------------------------------------------------------*/
void    ECR13 (ECA_special *obj)

{

    obj->Elabel = VOIDREF;
    /* Unlike the void references around it, Emask gets a value of its own at once. */
    obj->Emask = RTC3_make ((INTEGER) 12);
    obj->Enext = VOIDREF;
    /* Eorigin is created from the EECD_ descriptor, the one whose f6 is true, so a new object
       starts with its own coord here and not with a void reference. */
    obj->Eorigin = RTMM_create (&EECD_coord);
    obj->Eplace = (POINTER) 0;
}
/*------------------------------------------------------------------*/
void    ST13 (INTEGER d)

{
    /* p is never filled in or read. It exists so that member addresses can be subtracted from its
       own address to get offsets. */
    ECA_special  p;
    ECDESC  *cd = &ECD_special, *ecd = &EECD_special;

    cd->f1          = (INTEGER) 13;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_special);
    cd->f12         = "special";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR13;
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
    /* After the first character there is one letter per attribute, in the order of f21 and f22: i
       for count, b for done, o for label, mask, next and origin, p for place, r for ratio. */
    cd->f20         = (char *) "eiboooopr";
    /* f21 and f22 are parallel: entry 3 of each describes mask. A new attribute means changing
       both sizes, both lists and the type string together. */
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
    /* Only the four attributes marked o are listed, and -1 ends the list. Eplace is a raw pointer
       and stays out. */
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 5) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) (((CHARACTER *) &(p.Emask)) - ((CHARACTER *) &p));
    (cd->f5) [2]    = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f5) [3]    = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f5) [4]    = (INTEGER) -1;
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_counter;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_special;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* f9 is already set, so the copy's f9 points to the copy itself. The allocated arrays are
       shared by both descriptors, not duplicated. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    /* Both descriptors are complete by now, including the changed f6. */
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
