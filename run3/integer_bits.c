/* Bitwise operations of class INTEGER, on the 32 bits of two's complement values. */

#include "eiffel.h"

INTEGER c_bit_and (INTEGER a, INTEGER b) { return a & b; }

INTEGER c_bit_or (INTEGER a, INTEGER b) { return a | b; }

INTEGER c_bit_not (INTEGER a) { return ~a; }
