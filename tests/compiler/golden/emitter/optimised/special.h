/*
 * Declares one record layout and two equivalent pointer casts to it.
 */
#ifndef _E_HFILE13

#define _E_HFILE13    1

typedef struct {
   INTEGER       Ecount;
   BOOLEAN       Edone;
   OBJREF        Elabel;
   OBJREF        Emask;
   OBJREF        Enext;
   OBJREF        Eorigin;
   POINTER       Eplace;
   REAL          Eratio;
} ECA_special;

/* The cast checks nothing, so entity must already address an ECA_special. */
#define  EA13(entity)    ((ECA_special *)(entity))

#define  ECspecial(entity)    ((ECA_special *)(entity))

#endif
