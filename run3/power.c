/* The power operator of INTEGER and REAL bases with INTEGER exponents, by repeated squaring. */

#include "runtime.h"

/* Wraps around on overflow as INTEGER arithmetic does, computed unsigned so that it is defined.
   A negative exponent gives the truncated quotient 1 / base^|e|: 0 unless the base is 1 or -1. */
INTEGER RTC6_power (INTEGER base, INTEGER exponent) {
    uint32_t b = (uint32_t) base, r = 1, e;

    if (exponent < 0) {
        if (base == 1) return 1;
        if (base == -1) return (exponent & 1) ? -1 : 1;
        return 0;
    }
    for (e = (uint32_t) exponent; e != 0; e >>= 1) {
        if (e & 1) r *= b;
        b *= b;
    }
    return (INTEGER) r;
}

/* A negative exponent gives the reciprocal of the power of its absolute value. */
REAL RTC9_power (REAL base, INTEGER exponent) {
    uint32_t e = exponent < 0 ? 0u - (uint32_t) exponent : (uint32_t) exponent;
    REAL     b = base, r = 1.0;

    for (; e != 0; e >>= 1) {
        if (e & 1) r *= b;
        b *= b;
    }
    return exponent < 0 ? 1.0 / r : r;
}
