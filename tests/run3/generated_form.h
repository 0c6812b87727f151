/* generated_form.h: what the run3 test programs in the form of generated C share: the lines
   of a descriptor set-up routine ST<n> and the start-up of emain.c. A program defines start
   (its ST<n> calls) and its root routine E_make. */
#ifndef GENERATED_FORM_H
#define GENERATED_FORM_H

#include "eiffel.h"

/* The descriptor lines that every ST<n> shares; `p` is the class's struct. */
#define ST_BEGIN(n, cname, name)                                                                   \
    ECA_##cname p;                                                                                 \
    ECDESC     *cd = &ECD_##cname, *ecd = &EECD_##cname;                                           \
    (void) p;                                                                                      \
    cd->f1 = (INTEGER) (n);                                                                        \
    cd->f2 = d;                                                                                    \
    cd->f3 = sizeof (ECA_##cname);                                                                 \
    cd->f12 = name;                                                                                \
    cd->f6 = false;                                                                                \
    cd->f14 = RT_null;                                                                             \
    cd->f15 = (void (*) ()) 0;                                                                     \
    cd->f8 = (ECDESC **) 0;                                                                        \
    cd->f9 = &EECD_##cname;                                                                        \
    cd->f10 = (char **) 0;                                                                         \
    cd->f11 = (BOOLEAN **) 0;                                                                      \
    cd->f5 = (INTEGER *) 0;                                                                        \
    cd->f21 = (INTEGER *) 0;                                                                       \
    cd->f22 = (char **) 0;                                                                         \
    cd->f20 = (char *) " "
#define ST_END                                                                                     \
    OS_memcpy ((CHARACTER *) ecd, (CHARACTER *) cd, (INTEGER) sizeof (ECDESC));                    \
    ecd->f6 = true;                                                                                \
    RTMM_notify (cd, ecd)
#define ST_OFFSET(field) ((INTEGER) (((CHARACTER *) &(p.field)) - ((CHARACTER *) &p)))
#define ST_ATTRIBUTES(count, letters)                                                              \
    cd->f20 = (char *) (letters);                                                                  \
    cd->f21 = (INTEGER *) OS_alloc (((INTEGER) (count)) * sizeof (INTEGER));                       \
    cd->f22 = (char **) OS_alloc (((INTEGER) (count)) * sizeof (char *))
#define ST_ATTRIBUTE(i, field, name)                                                               \
    ((cd->f21)[i] = ST_OFFSET (field), (cd->f22)[i] = (char *) (name))
#define ST_REFERENCES(count)                                                                       \
    cd->f5 = (INTEGER *) OS_alloc (((INTEGER) (count) + 1) * sizeof (INTEGER));                    \
    (cd->f5)[count] = (INTEGER) -1

static void start (void);
void        E_make (RTF *_cf, OBJREF _a0);

/* What a test runs once the classes are registered, before the root object and the root
   frame exist; null when it has nothing to run there. */
static void (*before_root) (void);

/* The start-up makes an object of the root class and runs E_make on it. Its frame names
   itself as its caller, so the chain that it begins still ends with it. */
static int eiffel_run (ECDESC *root_class) {
    RT_jmp_buf *_env;
    OBJREF      _a0;
    RTF         _mf;

    _env = RTC4_push ();
    _a0 = VOIDREF;
    RTF_sl (1, &_a0, (&_mf));
    RTF_sn ("main");
    RTF_sc;

    if (setjmp (_env)) goto fail;

    start ();
    RTMM_run ();
    if (before_root != NULL) before_root ();
    _a0 = RTMM_create (root_class);
    RTMM_set_root (&_mf);
    E_make (&_mf, _a0);

    RT_end ((INTEGER) 0);
    return ((int) RT_exit_code);

fail:
    RT_end ((INTEGER) -1);
    return (-1);
}

#endif
