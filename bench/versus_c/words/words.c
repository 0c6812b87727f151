/* Strings built by hand: the algorithm of words.e, where a new string holds just its NUL
   and every append makes a new area of both lengths and a NUL and releases the old one. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct string {
    int32_t count;
    char *area;
};

static void append(struct string *s, const char *other) {
    int32_t n = (int32_t)strlen(other);
    char *area;

    if (n == 0) return;
    area = malloc((size_t)(s->count + n + 1));
    if (area == NULL) exit(1);
    if (s->count > 0) memcpy(area, s->area, (size_t)s->count);
    memcpy(area + s->count, other, (size_t)n + 1);
    free(s->area);
    s->area = area;
    s->count += n;
}

/* The run-time library's string hash. */
static int32_t hash_code(const struct string *s) {
    int32_t h = 0;

    if (s->area != NULL)
        for (const unsigned char *c = (const unsigned char *)s->area; *c != '\0'; c++)
            h = (5 * h + 3 * *c) % 199151;
    return h;
}

int main(void) {
    int32_t total = 0;

    for (int32_t i = 1; i <= 1000000; i++) {
        struct string s = {0, calloc(1, 1)};
        for (int32_t j = 0; j <= i % 8; j++) append(&s, j % 2 == 0 ? "word" : ", ");
        total = total + s.count + hash_code(&s);
        free(s.area);
    }
    printf("%d\n", total);
    return 0;
}
