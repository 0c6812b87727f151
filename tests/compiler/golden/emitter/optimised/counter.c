/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "edcr.h"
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
extern  void          flaky_c (INTEGER);
extern  void          E67354639 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
void                  E67117067 (RTF *, OBJREF);
void                  E67231755 (RTF *, OBJREF, INTEGER);
INTEGER               E67272715 (RTF *, OBJREF);
OBJREF                E67289099 (RTF *, OBJREF);
void                  E67305483 (RTF *, OBJREF, INTEGER);
INTEGER               E67338251 (RTF *, OBJREF);
INTEGER               E67371019 (RTF *, OBJREF);
/*------------------------------------------------------------------*/
static  OBJREF        Eoonce [1];
/* Run-once state for E67289099: this flag tells whether the body has started, and Eoonce holds its
   result. Both are per program, not per object. */
static  BOOLEAN       Eonce [1];
/*------------------------------------------------------------------*/
void          E67117067 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67117067
    /* Each E-numbered routine here can be reduced to a REMOVED_ROUTINE exception by defining its
       EDCR macro. The wrapper with the readable name still links in that case. */
    RTF                 _mf;


    RTF_sl(0, (OBJREF *) 0, _cf);
    EA11(_a0)->Ecount = ((INTEGER) 0);
    RTF_return;
#else
    RTC4_raise ((CHARACTER *) "counter.make", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
}
/*------------------------------------------------------------------*/
void          counter_make (OBJREF _a0)

{
    RTF    _df;
    /* The wrapper takes no frame from its caller, so it links one of its own. _df lives on this
       stack, which is why the frames have to be cut back to _lf before returning. */
    RTF    *_lf = RTMM_link_frame (&_df);

    E67117067 (&_df, _a0);
    RTMM_cut_frames (_lf);
}
/*------------------------------------------------------------------*/
void          E67231755 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{
#ifndef EDCR67231755
    RTF                 _mf;


    RTF_sl(0, (OBJREF *) 0, _cf);
    /* The argument is added as it is, with no check on sign or range: a count of 4 and an argument
       of -6 give -2. */
    EA11(_a0)->Ecount = EA11(_a0)->Ecount + _a1;
    RTF_return;
#else
    RTC4_raise ((CHARACTER *) "counter.increment", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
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
INTEGER       E67272715 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67272715
    register INTEGER    _i0;
    RTF                 _mf;

    _i0 = 0;

    RTF_sl(0, (OBJREF *) 0, _cf);
    /* The value is copied to a local before the frame is released, and the return follows as a
       separate step. */
    _i0 = EA11(_a0)->Ecount;
    RTF_return;
    return _i0;
#else
    RTC4_raise ((CHARACTER *) "counter.value", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
}
/*------------------------------------------------------------------*/
INTEGER       counter_value (OBJREF _a0)

{
    RTF    _df;
    RTF    *_lf = RTMM_link_frame (&_df);
    INTEGER       _res;

    /* The result is held in _res so that the frame can be cut after the call and before the
       return. */
    _res = E67272715 (&_df, _a0);
    RTMM_cut_frames (_lf);
    return _res;
}
/*------------------------------------------------------------------*/
OBJREF        E67289099 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67289099
    RTF                 _mf;

    /* Later calls leave here, before any frame is linked, so there is nothing to undo. */
    if (Eonce [0])
        return Eoonce [0];
    /* Set before the body runs, so a nested call would get the current result instead of running
       the body a second time. */
    Eonce [0] = true;

    /* The slot is static and so belongs to no routine's frame; it is registered separately, as one
       reference. It is made void first so that it holds a valid value when registered. */
    Eoonce [0] = VOIDREF;  RTMM_protect ((OBJREF *) (Eoonce + 0), (INTEGER) 1);

    RTF_sl(0, (OBJREF *) 0, _cf);
    /* The first caller's object becomes the result for everyone. If the first call is on A, a
       later call on B still returns A. */
    Eoonce [0] = _a0;
    RTF_return;
    return Eoonce [0];
#else
    RTC4_raise ((CHARACTER *) "counter.shared", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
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
void          E67305483 (RTF *_cf, OBJREF _a0, INTEGER _a1)

{
#ifndef EDCR67305483


    /* RTMM_stop is kept raised while the external C function runs, and no frame is linked for this
       routine. */
    ++RTMM_stop;
    flaky_c (_a1);
    --RTMM_stop;
#else
    RTC4_raise ((CHARACTER *) "counter.flaky", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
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
INTEGER       E67338251 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67338251
    /* These are not declared register, unlike the local in E67272715, because they have to keep
       their values when control jumps back to setjmp. */
    INTEGER             _i0, _i1;
    RT_jmp_buf          *_env;
    RTF                 _mf;

    /* The attempt number _i1 is set to zero above the start label, so a retry continues counting
       instead of beginning again. */
    _i0 = _i1 = 0;

    RTF_sl(0, (OBJREF *) 0, _cf);
 
    /* Passing the addresses out forces both locals into memory, where a jump back to setjmp does
       not roll them back as it could with registers. */
    RTsjp ((char *) (&_i0));
    RTsjp ((char *) (&_i1));
 
start :
    /* Each pass pushes a new jump buffer, and both ways out of the pass pop it once, so the
       handler stack stays level over retries. */
    _env = RTC4_push ();
    RTF_sg;

    /* setjmp gives 0 when first called and non-zero when an exception jumps back, which leads to
       the rescue part. */
    if (setjmp (_env))
        goto rescue;

    /* Counted before the call, so a failed attempt is included. If flaky_c fails for 1 and 2 and
       returns for 3, the result is 3. */
    _i1 = _i1 + ((INTEGER) 1);
    E67305483 (&_mf, _a0, _i1);
    _i0 = _i1;
    RTF_return;
    RTC4_pop ();
    return _i0;

rescue:
    /* The used buffer is popped and the frame restored before the retry, since start pushes and
       saves again. The loop ends only when the call returns normally. */
    RTC4_pop ();
    RTF_restore;
    goto start;
#else
    RTC4_raise ((CHARACTER *) "counter.attempt", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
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
INTEGER       E67371019 (RTF *_cf, OBJREF _a0)

{
#ifndef EDCR67371019
    register INTEGER    _i0;
    OBJREF              _o [1];
    RTF                 _mf;

    _i0 = 0;
    /* The slot has to hold a valid reference before RTF_sl registers the array, as the frame makes
       it visible to the runtime from then on. */
    _o [0] = VOIDREF;

    RTF_sl(1, _o, _cf);
    /* The new object is kept in _o [0] and not in a plain local, so the frame refers to it during
       the calls that follow. */
    _o [0] = RTMM_create (&ECD_counter);
    E67117067 (&_mf, _o [0]);
    E67231755 (&_mf, _o [0], ((INTEGER) 5));
    /* This call works on the current object, not on the new counter, so the value read next is 0 +
       5 = 5. */
    E67354639 (&_mf, _a0);
    _i0 = E67272715 (&_mf, _o [0]);
    RTF_return;
    return _i0;
#else
    RTC4_raise ((CHARACTER *) "counter.fresh_value", (CHARACTER *) "", REMOVED_ROUTINE, VOIDREF);
#endif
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

    obj->Elabel = VOIDREF;
    obj->Enext = VOIDREF;
    /* The coord is created here from the descriptor with f6 true, whereas Elabel and Enext begin
       void. */
    obj->Eorigin = RTMM_create (&EECD_coord);
    obj->Eplace = (POINTER) 0;
}
/*------------------------------------------------------------------*/
void    ST11 (INTEGER d)

{
    ECA_counter  p;
    ECDESC  *cd = &ECD_counter, *ecd = &EECD_counter;

    cd->f1          = (INTEGER) 11;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_counter);
    cd->f12         = "counter";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR11;
    /* The same routine that counter_make calls; stored here, it can also be reached through the
       descriptor. */
    cd->f14         = E67117067;
    cd->f15         = (void (*)()) 0;
    cd->f20         = (char *) "eibooopr";
    /* Offsets are address differences within p. Ecount is the first member, so entry 0 is 0; the
       others follow the compiler's layout and need no manual upkeep. */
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
    /* Three reference offsets and the end mark -1. A reference attribute added to ECA_counter
       belongs here as well as in f21. */
    cd->f5          = (INTEGER *) OS_alloc (((INTEGER) 4) * sizeof (INTEGER));
    (cd->f5) [0]    = (INTEGER) (((CHARACTER *) &(p.Elabel)) - ((CHARACTER *) &p));
    (cd->f5) [1]    = (INTEGER) (((CHARACTER *) &(p.Enext)) - ((CHARACTER *) &p));
    (cd->f5) [2]    = (INTEGER) (((CHARACTER *) &(p.Eorigin)) - ((CHARACTER *) &p));
    (cd->f5) [3]    = (INTEGER) -1;
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_counter;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* Last step before the descriptors diverge: the arrays above are shared, and only f6 is
       changed in the copy. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
