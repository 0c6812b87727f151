/* Many small strings, written by hand: the algorithm of strings.e, a string being its count
   and its characters with a NUL, freed when its slot of the ring is taken again. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct string {
    int32_t count;
    char *area;
};

/* The run-time library's string hash. */
static int32_t hash_code(const struct string *s) {
    int32_t h = 0;

    for (const unsigned char *c = (const unsigned char *)s->area; *c != '\0'; c++)
        h = (5 * h + 3 * *c) % 199151;
    return h;
}

int main(void) {
    struct string **ring = calloc(100, sizeof *ring);
    int32_t sum = 0;

    if (ring == NULL) return 1;
    for (int32_t i = 1; i <= 10000000; i++) {
        int32_t slot = i % 100;
        struct string *s = ring[slot];
        if (s != NULL) {
            sum = sum + s->count;
            free(s->area);
            free(s);
        }
        s = malloc(sizeof *s);
        if (s == NULL) return 1;
        s->count = i % 16;
        s->area = malloc((size_t)s->count + 1);
        if (s->area == NULL) return 1;
        memset(s->area, ' ', (size_t)s->count);
        s->area[s->count] = '\0';
        if (s->count > 0) s->area[i % s->count] = 'x';
        sum = sum + hash_code(s);
        ring[slot] = s;
    }
    printf("%d\n", sum);
    return 0;
}
