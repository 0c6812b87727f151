/* Objects of middle life, written by hand: the algorithm of middle.e, each node freed when
   its slot is overwritten. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct node {
    int32_t value;
    struct node *next;
};

int main(void) {
    struct node **slots = calloc(100000, sizeof *slots);
    int32_t sum = 0;

    if (slots == NULL) return 1;
    for (int32_t i = 1; i <= 20000000; i++) {
        int32_t slot = i % 100000;
        struct node *n = slots[slot];
        if (n != NULL) {
            sum = sum + n->value % 11;
            free(n);
        }
        n = malloc(sizeof *n);
        if (n == NULL) return 1;
        n->value = i;
        n->next = NULL;
        slots[slot] = n;
    }
    printf("%d\n", sum);
    return 0;
}
