#ifndef _E_HFILE12

#define _E_HFILE12    1

typedef struct {
    char _E_NO_ATTR;  /* This is a dummy - not an attribute! */
} ECA_shape;

#define  EA12(entity)    ((ECA_shape *)(entity))

#define  ECshape(entity)    ((ECA_shape *)(entity))

#endif
