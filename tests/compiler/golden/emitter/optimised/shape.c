/*------------------------------------------------------------------*/
/* Kestavin Eiffel to C translator, release 1.0                     */
/*------------------------------------------------------------------*/

#include             "eiffel.h"
#include             "els.h"
#include             "edcr.h"
#include             "H12.h"
/*------------------------------------------------------------------*/
extern  ECDESC        ECD_any;
extern  ECDESC        EECD_any;
ECDESC                ECD_shape;
ECDESC                EECD_shape;
/*------------------------------------------------------------------*/
void    ECR12 (ECA_shape *obj)

{
}
/*------------------------------------------------------------------*/
void    ST12 (INTEGER d)

{
    ECA_shape  p;
    ECDESC  *cd = &ECD_shape, *ecd = &EECD_shape;

    /* The same class number, 12, appears in the names ST12 and ECR12 and in the header guard, so
       these change together. */
    cd->f1          = (INTEGER) 12;
    cd->f2          = d;
    cd->f3          = sizeof (ECA_shape);
    cd->f12         = "shape";
    cd->f6          = false;
    cd->f13         = (void (*)(OBJREF)) ECR12;
    /* Fills the slot that holds the make routine in coord and counter. */
    cd->f14         = RT_null;
    cd->f15         = (void (*)()) 0;
    /* With no attributes there are no type letters after the first character, and the offset, name
       and reference lists are null instead of empty arrays. */
    cd->f20         = (char *) " ";
    (cd->f21)       = (INTEGER *) 0;
    (cd->f22)       = (char **) 0;
    (cd->f5)        = (INTEGER *) 0;
    /* Holds the parent's descriptor address, with a null entry as the end mark. */
    cd->f8          = (ECDESC **) OS_alloc (((INTEGER) 2) * sizeof (ECDESC *));
    (cd->f8) [0]    = &ECD_any;
    (cd->f8) [1]    = (ECDESC *) 0;
    cd->f9          = &EECD_shape;
    cd->f10         = (char **) 0;
    cd->f11         = (BOOLEAN **) 0;
    /* Has to come after the assignments above, because later changes to cd would not reach the
       copy. */
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));

    ecd->f6         = true;
    RTMM_notify (cd, ecd);
}
/*------------------------------------------------------------------*/
