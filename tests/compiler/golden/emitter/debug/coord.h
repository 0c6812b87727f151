/*
 * Lays out a coord object as two integers and casts references to it.
 */
#ifndef _E_HFILE10

#define _E_HFILE10    1

typedef struct {
   INTEGER       Ex;
   INTEGER       Ey;
} ECA_coord;

#define  EA10(entity)    ((ECA_coord *)(entity))

#define  ECcoord(entity)    ((ECA_coord *)(entity))

#endif
