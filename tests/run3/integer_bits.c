/* The bitwise operations of class INTEGER work on all 32 bits, the sign bit included. */
#include <stdio.h>
#include "eiffel.h"

static int failures;

static void expect (const char *what, INTEGER got, INTEGER want) {
    if (got != want) {
        printf ("%s: %ld, expected %ld\n", what, (long) got, (long) want);
        failures++;
    }
}

int main (void) {
    expect ("and", c_bit_and (12, 10), 8);
    expect ("or", c_bit_or (12, 10), 14);
    expect ("not 0", c_bit_not (0), -1);
    expect ("not -1", c_bit_not (-1), 0);
    expect ("and with sign bit", c_bit_and (INT32_MIN | 5, -1), INT32_MIN | 5);
    expect ("or of sign bit", c_bit_or (INT32_MIN, 1), INT32_MIN + 1);
    expect ("not of largest", c_bit_not (INT32_MAX), INT32_MIN);
    return failures != 0;
}
