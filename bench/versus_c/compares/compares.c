/* Short strings made, compared and dropped, written by hand: the algorithm of compares.e, a
   string being its count and its characters with a NUL, freed once the next one is made. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct string {
    int32_t count;
    char *area;
};

static struct string *make(int32_t n) {
    struct string *s = malloc(sizeof *s);
    if (s == NULL) exit(1);
    s->count = n;
    s->area = malloc((size_t)n + 1);
    if (s->area == NULL) exit(1);
    memset(s->area, ' ', (size_t)n);
    s->area[n] = '\0';
    return s;
}

static void drop(struct string *s) {
    free(s->area);
    free(s);
}

int main(void) {
    const char *letters = "abcdefg";
    struct string *last = make(0);
    int32_t sum = 0;

    for (int32_t i = 1; i <= 10000000; i++) {
        struct string *s = make(i % 13 + 1);
        s->area[i % s->count] = letters[i % 7];
        if (strcmp(s->area, last->area) < 0) sum = sum + 1;
        if (s->count == last->count && memcmp(s->area, last->area, (size_t)s->count + 1) == 0)
            sum = sum + 2;
        sum = sum + s->count;
        drop(last);
        last = s;
    }
    drop(last);
    printf("%d\n", sum);
    return 0;
}
