/*
 * Lays out a counter object in memory and supplies two equivalent casts from an object reference
 * to that layout.
 */
#ifndef _E_HFILE11

#define _E_HFILE11    1

typedef struct {
   INTEGER       Ecount;
   BOOLEAN       Edone;
   OBJREF        Elabel;
   OBJREF        Enext;
   OBJREF        Eorigin;
   POINTER       Eplace;
   REAL          Eratio;
} ECA_counter;

#define  EA11(entity)    ((ECA_counter *)(entity))

#define  ECcounter(entity)    ((ECA_counter *)(entity))

#endif
