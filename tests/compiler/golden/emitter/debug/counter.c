/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "H11.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_integer;
extern  ECDESC        EECD_integer;
extern  ECDESC        ECD_boolean;
extern  ECDESC        EECD_boolean;
extern  ECDESC        ECD_real;
extern  ECDESC        EECD_real;
extern  ECDESC        ECD_coord;
extern  ECDESC        EECD_coord;
extern  ECDESC        ECD_any;
extern  ECDESC        EECD_any;
extern  ECDESC        ECD_string;
extern  ECDESC        EECD_string;
ECDESC                ECD_counter;
ECDESC                EECD_counter;
/*------------------------------------------------------------------*/
static  BOOLEAN       EFpre    = false;
/* Checks and tracing are off at first. ST11 publishes the addresses of these eight static switches
   in f7, so they can be set from outside for this class without touching another. */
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
extern  void          flaky_c (INTEGER);
extern  void          E67354639 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
void                  E67117067 (RTF *, OBJREF);
/* A routine's number ties its functions together: EPRE tests the precondition, EPOE the
   postcondition, and E is the body, which takes the caller's frame as its first argument. The
   counter_ functions further down are entries for callers that have no frame to pass. */
void                  E67231755 (RTF *, OBJREF, INTEGER);
INTEGER               E67272715 (RTF *, OBJREF);
OBJREF                E67289099 (RTF *, OBJREF);
void                  E67305483 (RTF *, OBJREF, INTEGER);
INTEGER               E67338251 (RTF *, OBJREF);
INTEGER               E67371019 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
static  OBJREF        Eoonce [1];
/* Eonce [0] tells whether the body of counter.shared has been entered, and Eoonce [0] holds its
   result. Being static, they serve every object of the class. */
static  BOOLEAN       Eonce [1];
/*------------------------------------------------------------------*/
void  EIcounter (OBJREF _a0, char *_rn)

{
    RTF       _mf;
    /* Raising EFrec keeps routines called during the check from starting checks of their own, as
       they test "!EFrec". Each raise is matched by a decrement below. */
    ++EFrec;
    ++RTMM_stop;
    /* No clause is added here; the invariant is the one inherited from any. */
    EIany (_a0, _rn);
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
int    EPRE67117067 (OBJREF _a0, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67117067 (OBJREF _a0)

{
}
/*------------------------------------------------------------------*/
void          E67117067 (RTF *_cf, OBJREF _a0)

{
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("counter.make", "o", _a0);


    /* The frame is linked to the caller's with no local references to report, hence the 0 and the
       null pointer. */
    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("counter.make");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.make", 0);
    }
    /* A void target is reported here, before the body writes through _a0. */
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.make", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.make");
    REIC;
    ESLINE(10);
    EA11(_a0)->Ecount = ((INTEGER) 0);
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.make");
    if (EFtrace)
        RTTR2 ("counter.make", "");

    RTF_return;
}
/*------------------------------------------------------------------*/
void          counter_make (OBJREF _a0)

{
    /* The caller has no frame to hand over, so one is made on the stack and linked. What
       RTMM_link_frame returned is kept and given to RTMM_cut_frames once the body is done; _df
       must not stay linked after this function ends. */
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);

    E67117067 (&_df, _a0);
    RTMM_cut_frames (_lf);
}
/*------------------------------------------------------------------*/
int    EPRE67231755 (OBJREF _a0, INTEGER _a1, BOOLEAN raise)

{
    RTF       _mf;
    ++EFrec;
    ++RTMM_stop;
    /* The argument must be above zero: 5 passes, while 0 and -3 fail. With raise false the caller
       gets 0 for a failure, and with raise true the exception names the clause "positive". */
    if (_a1 <= ((INTEGER) 0))
    {
       if (!raise)
       {
          /* This early exit has to undo both counters itself; otherwise EFrec would stay above
             zero and switch off later checks. */
          --EFrec;
          --RTMM_stop;
          return 0;
       }
       RTC4_raise ((CHARACTER *) "counter.increment", (CHARACTER *) "positive", PRECONDITION, _a0);
    }
    --EFrec;
    --RTMM_stop;
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67231755 (OBJREF _a0, INTEGER _a1)

{
}
/*------------------------------------------------------------------*/
void          E67231755 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("counter.increment", "oi", _a0, _a1);


    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("counter.increment");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.increment", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.increment", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    /* The result can be dropped because raise is true, so a failure shows as an exception. The
       test comes before the body, so a refused argument leaves the count unchanged. */
    if (EFpre && !EFrec)
    {
        (void) EPRE67231755 (_a0, _a1, true);
    }
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.increment");
    REIC;
    ESLINE(10);
    /* A count of 0 and an argument of 5 give 5. No test for overflow is made here. */
    EA11(_a0)->Ecount = EA11(_a0)->Ecount + _a1;
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.increment");
    if (EFtrace)
        RTTR2 ("counter.increment", "");

    RTF_return;
}
/*------------------------------------------------------------------*/
void          counter_increment (OBJREF _a0, INTEGER _a1)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);

    E67231755 (&_df, _a0, _a1);
    RTMM_cut_frames (_lf);
}
/*------------------------------------------------------------------*/
int    EPRE67272715 (OBJREF _a0, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67272715 (OBJREF _a0, INTEGER _i0)

{
    RTF       _mf;
    ++EFrec;
    ++RTMM_stop;
    /* The result itself is handed in as _i0 and must not be negative; 0 is allowed. There is no
       raise flag as in the precondition functions, so a failure always raises. */
    if (_i0 < ((INTEGER) 0))
    {
       RTC4_raise ((CHARACTER *) "counter.value", (CHARACTER *) "", POSTCONDITION, _a0);
    }
    --EFrec;
    --RTMM_stop;
}
/*------------------------------------------------------------------*/
INTEGER       E67272715 (RTF *_cf, OBJREF _a0)

{
    register INTEGER    _i0;
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("counter.value", "o", _a0);

    /* The result starts at 0, the default of its type, before the body assigns it. */
    _i0 = 0;

    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("counter.value");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.value", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.value", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.value");
    REIC;
    ESLINE(10);
    _i0 = EA11(_a0)->Ecount;
    /* The postcondition is tested once the result is known and before it is traced or returned. */
    if (EFpost && !EFrec)
        EPOE67272715 (_a0, _i0);
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.value");
    if (EFtrace)
        RTTR2 ("counter.value", "i", _i0);

    RTF_return;
    return _i0;
}
/*------------------------------------------------------------------*/
INTEGER       counter_value (OBJREF _a0)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);
    INTEGER       _res;

    /* The result is kept in a variable because the frame has to be cut between the call and the
       return. */
    _res = E67272715 (&_df, _a0);
    RTMM_cut_frames (_lf);
    return _res;
}
/*------------------------------------------------------------------*/
int    EPRE67289099 (OBJREF _a0, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67289099 (OBJREF _a0, OBJREF  *_o)

{
}
/*------------------------------------------------------------------*/
OBJREF        E67289099 (RTF *_cf, OBJREF _a0)

{
    RTF                 _mf;

    /* Later calls return the stored result at once, without tracing, the void test or the
       invariant checks, whatever object they are made on. */
    if (Eonce [0])
        return Eoonce [0];
    /* Set before the body runs, so a call arriving while it is still at work gets the value so far
       instead of entering it again. */
    Eonce [0] = true;

    /* The result lies in static storage and not in a list passed to RTF_sl, so its address is
       registered on its own. This happens once, as the flag above bars a second pass. */
    Eoonce [0] = VOIDREF;  RTMM_protect ((OBJREF *) (Eoonce + 0), (INTEGER) 1);
    if (EFtrace)
        RTTR1 ("counter.shared", "o", _a0);


    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("counter.shared");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.shared", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.shared", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.shared");
    REIC;
    ESLINE(10);
    /* The first object asked becomes the answer for all: if a is asked first, a later call on b
       also returns a. */
    Eoonce [0] = _a0;
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.shared");
    if (EFtrace)
        RTTR2 ("counter.shared", "o", Eoonce [0]);

    RTF_return;
    return Eoonce [0];
}
/*------------------------------------------------------------------*/
OBJREF        counter_shared (OBJREF _a0)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);
    OBJREF        _res;

    _res = E67289099 (&_df, _a0);
    RTMM_cut_frames (_lf);
    return _res;
}
/*------------------------------------------------------------------*/
int    EPRE67305483 (OBJREF _a0, INTEGER _a1, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67305483 (OBJREF _a0, INTEGER _a1)

{
}
/*------------------------------------------------------------------*/
void          E67305483 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{

    /* This body links no frame and leaves _cf unused; it wraps a C function in the trace and the
       checks. */
    if (EFtrace)
        RTTR1 ("counter.flaky", "oi", _a0, _a1);


    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.flaky", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.flaky", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    /* RTMM_stop is held up for just as long as the C function runs. */
    ++RTMM_stop;
    flaky_c (_a1);
    --RTMM_stop;
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.flaky");
    if (EFtrace)
        RTTR2 ("counter.flaky", "");

}
/*------------------------------------------------------------------*/
void          counter_flaky (OBJREF _a0, INTEGER _a1)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);

    E67305483 (&_df, _a0, _a1);
    RTMM_cut_frames (_lf);
}
/*------------------------------------------------------------------*/
int    EPRE67338251 (OBJREF _a0, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67338251 (OBJREF _a0, INTEGER _i0)

{
}
/*------------------------------------------------------------------*/
INTEGER       E67338251 (RTF *_cf, OBJREF _a0)

{
    /* These locals are not declared register, as the result of counter.value is, because they must
       survive a jump back through setjmp. */
    INTEGER             _i0, _i1;
    RT_jmp_buf          *_env;
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("counter.attempt", "o", _a0);

    /* Cleared before the label start, so a retry keeps what earlier attempts left in _i1. */
    _i0 = _i1 = 0;

    RTF_sl(0, (OBJREF *) 0, _cf);
    RTF_sc;
    RTF_sn("counter.attempt");
 
    /* Taking the addresses ties the variables to memory. _i1 changes after setjmp, and a copy held
       in a register could be stale when an exception jumps back. */
    RTsjp ((char *) (&_i0));
    RTsjp ((char *) (&_i1));
 
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.attempt", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.attempt", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.attempt");
    REIC;
start :
    /* Every pass pushes an environment of its own. Either the normal exit or the rescue part pops
       it, so pushes and pops stay balanced over any number of retries. */
    _env = RTC4_push ();
    RTF_sg;
    RTF_sr;

    /* setjmp gives 0 when called directly and nonzero when an exception jumps back here, which
       leads to the rescue part. */
    if (setjmp (_env))
        goto rescue;

    ESLINE(10);
    /* Counts the attempts: the first pass calls counter.flaky with 1, and if that raises, the
       second calls it with 2. */
    _i1 = _i1 + ((INTEGER) 1);
    ESLINE(11);
    /* This routine's own frame is passed on as the caller's frame. */
    E67305483 (&_mf, _a0, _i1);
    ESLINE(12);
    /* Reached only when the call came back normally, so the result is the number of the attempt
       that succeeded: 3 after two failures. */
    _i0 = _i1;
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.attempt");
    if (EFtrace)
        RTTR2 ("counter.attempt", "i", _i0);

    RTF_return;
    /* Must come before the return, since an environment left on the stack would point into a
       function that has ended. */
    RTC4_pop ();
    return _i0;

rescue:
    /* The environment that was jumped to is used up and is removed before start pushes the next
       one. */
    RTC4_pop ();
    RTF_restore;
    ESLINE(10);
    /* This is the retry: the body runs again until a pass completes. */
    goto start;
}
/*------------------------------------------------------------------*/
INTEGER       counter_attempt (OBJREF _a0)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);
    INTEGER       _res;

    _res = E67338251 (&_df, _a0);
    RTMM_cut_frames (_lf);
    return _res;
}
/*------------------------------------------------------------------*/
int    EPRE67371019 (OBJREF _a0, BOOLEAN raise)

{
    return 1;
}
/*------------------------------------------------------------------*/
void  EPOE67371019 (OBJREF _a0, INTEGER _i0)

{
}
/*------------------------------------------------------------------*/
INTEGER       E67371019 (RTF *_cf, OBJREF _a0)

{
    register INTEGER    _i0;
    /* Local references are kept in an array so that RTF_sl can be given their address and count,
       here 1. */
    OBJREF              _o [1];
    RTF                 _mf;

    if (EFtrace)
        RTTR1 ("counter.fresh_value", "o", _a0);

    _i0 = 0;
    /* The slot has to hold a proper reference, void at first, before RTF_sl links it into the
       frame. */
    _o [0] = VOIDREF;

    RTF_sl(1, _o, _cf);
    RTF_sc;
    RTF_sn("counter.fresh_value");
    if (EFsysval)
    {
        RTC11_typecheck (&ECD_counter, _a0, "counter.fresh_value", 0);
    }
    if (_a0 == VOIDREF)
           RTC4_raise ((CHARACTER *) "counter.fresh_value", (CHARACTER *) "", VOID_CALL_TARGET, VOIDREF);
    if (EFclass && RTF_ic && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.fresh_value");
    REIC;
    ESLINE(10);
    /* The new object goes straight into the linked slot, so the frame knows of it during the calls
       that follow. */
    _o [0] = RTMM_create (&ECD_counter);
    RDIC;
    E67117067 (&_mf, _o [0]);
    ESLINE(11);
    /* The creation routine set the count to 0, so this brings it to 5. */
    E67231755 (&_mf, _o [0], ((INTEGER) 5));
    ESLINE(12);
    E67354639 (&_mf, _a0);
    ESLINE(13);
    /* Reads the count through counter.value, so its postcondition is tested too if switched on. */
    _i0 = E67272715 (&_mf, _o [0]);
    if (EFclass && RTF_inv && !EFrec)
        EIcounter (_a0, "counter.fresh_value");
    if (EFtrace)
        RTTR2 ("counter.fresh_value", "i", _i0);

    RTF_return;
    return _i0;
}
/*------------------------------------------------------------------*/
INTEGER       counter_fresh_value (OBJREF _a0)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);
    INTEGER       _res;

    _res = E67371019 (&_df, _a0);
    RTMM_cut_frames (_lf);
    return _res;
}
/*------------------------------------------------------------------*/
void    ECR11 (ECA_counter *obj)

{

    /* Plain reference attributes start void. The integer, boolean and real attributes are not
       touched here. */
    obj->Elabel = VOIDREF;
    obj->Enext = VOIDREF;
    /* Unlike label and next, origin gets an object of its own at once, created from the EECD_
       descriptor, the one whose f6 is true. */
    obj->Eorigin = RTMM_create (&EECD_coord);
    obj->Eplace = (POINTER) 0;
}
/*------------------------------------------------------------------*/
void    ST11 (INTEGER d)

{
    /* A scratch object for computing offsets; only addresses within it are used. */
    ECA_counter  p;
    ECDESC  *cd = &ECD_counter, *ecd = &EECD_counter;

    cd->f1          = (INTEGER) 11;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_counter);
    cd->f12         = "counter";
    cd->f6          = false;
    /* f13 takes the function that sets initial attribute values and f14 the creation routine. */
    cd->f13         = (void (*)(OBJREF)) ECR11;
    cd->f14         = E67117067;
    cd->f15         = (void (*)()) 0;
    (cd->f7) [0]    = &EFpre;
    (cd->f7) [1]    = &EFpost;
    (cd->f7) [2]    = &EFclass;
    (cd->f7) [3]    = &EFlinv;
    (cd->f7) [4]    = &EFlvar;
    (cd->f7) [5]    = &EFdb;
    (cd->f7) [6]    = &EFchk;
    (cd->f7) [7]    = &EFtrace;
    cd->f20         = (char *) "eibooopr";
    /* The seven offsets stand in the same order as the seven names in f22, so one index serves
       both: index 2 is label in each. An attribute added to one table needs its place in the
       other. */
    cd->f21         = (INTEGER *) OS_alloc (((INTEGER) 7) * sizeof (INTEGER));
    (cd->f21) [0]   = (INTEGER) (((CHARACTER *) &(p.Ecount)) - ((CHARACTER *) &p));
    (cd->f21) [1]   = (INTEGER) (((CHARACTER *) &(p.Edone)) - ((CHARACTER *) &p));
    (cd->f21) [2]   = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f21) [3]   = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f21) [4]   = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f21) [5]   = (INTEGER) (((CHARACTER *) &(p.Eplace)) - ((CHARACTER *) &p));
    (cd->f21) [6]   = (INTEGER) (((CHARACTER *) &(p.Eratio)) - ((CHARACTER *) &p));
    cd->f22         = (char **) OS_alloc (((INTEGER) 7) * sizeof (char *));
    (cd->f22) [0]   = (char *) "count";
    (cd->f22) [1]   = (char *) "done";
    (cd->f22) [2]   = (char *) "label";
    (cd->f22) [3]   = (char *) "next";
    (cd->f22) [4]   = (char *) "origin";
    (cd->f22) [5]   = (char *) "place";
    (cd->f22) [6]   = (char *) "ratio";
    /* Lists the offsets of the three object references alone; place is a POINTER and stays out.
       The list ends with -1, because 0 would be a valid offset. */
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 4) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f5) [2]    = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f5) [3]    = (INTEGER) -1;
    /* One parent and the null pointer that ends the list. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_counter;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* Everything set so far goes into the second descriptor too, including the pointers to the
       tables, which are shared and not copied. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    /* Done after the copy, which would otherwise overwrite it with false. */
    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
