/* Strings of middle length made and dropped, written by hand: the algorithm of texts.e, a
   string being its count and its characters with a NUL, freed as soon as it was read. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct string {
    int32_t count;
    char *area;
};

int main(void) {
    int32_t sum = 0;

    for (int32_t i = 1; i <= 8000000; i++) {
        struct string *s = malloc(sizeof *s);
        if (s == NULL) return 1;
        s->count = 41 + i % 40;
        s->area = malloc((size_t)s->count + 1);
        if (s->area == NULL) return 1;
        memset(s->area, ' ', (size_t)s->count);
        s->area[s->count] = '\0';
        s->area[i % s->count] = 'x';
        if (s->area[i % 41] == 'x') sum = sum + 1;
        sum = sum + s->count;
        free(s->area);
        free(s);
    }
    printf("%d\n", sum);
    return 0;
}
