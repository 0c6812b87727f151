/* le_words.h: 32-bit words stored little-endian, the order of every file the run-time library
   and the compiler write (object files, the run-time configuration, database records). */
#ifndef LE_WORDS_H
#define LE_WORDS_H

#include <stdint.h>

/* The word at p, as the signed INTEGER the files hold (the compiler's unsigned check values
   convert back without loss). */
static inline int32_t RT_le32_get (const unsigned char *p) {
    return (int32_t) ((uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 |
                      (uint32_t) p[3] << 24);
}

static inline void RT_le32_put (unsigned char *p, uint32_t v) {
    p[0] = (unsigned char) v;
    p[1] = (unsigned char) (v >> 8);
    p[2] = (unsigned char) (v >> 16);
    p[3] = (unsigned char) (v >> 24);
}

#endif
