/* Random-size arrays, written by hand: the algorithm of arrays.e, an array being its bounds
   and zeroed element storage, freed when its slot of the ring is taken again. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct array {
    int32_t lower, count;
    int32_t *elements;
};

int main(void) {
    struct array **ring = calloc(1000, sizeof *ring);
    int32_t x = 1, sum = 0;

    if (ring == NULL) return 1;
    for (int32_t i = 1; i <= 5000000; i++) {
        x = x * 1103515245 + 12345;
        int32_t size = (x / 65536) % 256;
        if (size < 0) size = -size;
        size = size + 1;
        int32_t slot = i % 1000;
        struct array *a = ring[slot];
        if (a != NULL) {
            sum = sum + a->elements[a->count - 1] + a->elements[0] + a->count;
            free(a->elements);
            free(a);
        }
        a = malloc(sizeof *a);
        if (a == NULL) return 1;
        a->elements = calloc((size_t)size, sizeof *a->elements);
        if (a->elements == NULL) return 1;
        a->lower = 1;
        a->count = size;
        a->elements[0] = i;
        a->elements[size - 1] = size;
        ring[slot] = a;
    }
    printf("%d\n", sum);
    return 0;
}
