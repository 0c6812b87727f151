/* The bitwise operations of class INTEGER work on all 32 bits, the sign bit included. */
#include "check.h"

int main (void) {
    CHECK (c_bit_and (12, 10) == 8);
    CHECK (c_bit_or (12, 10) == 14);
    CHECK (c_bit_not (0) == -1);
    CHECK (c_bit_not (-1) == 0);
    CHECK (c_bit_and (INT32_MIN | 5, -1) == (INT32_MIN | 5));
    CHECK (c_bit_or (INT32_MIN, 1) == INT32_MIN + 1);
    CHECK (c_bit_not (INT32_MAX) == INT32_MIN);
    return check_result ();
}
