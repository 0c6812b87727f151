/* A long-lived linked list rebuilt in rounds, written by hand: the algorithm of rounds.e,
   the old list freed once the new one is built. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct node {
    int32_t value;
    struct node *next;
};

int main(void) {
    struct node *first = NULL;
    int32_t sum = 0;

    for (int32_t round = 1; round <= 20; round++) {
        struct node *fresh = NULL;
        for (int32_t i = 1; i <= 1000000; i++) {
            struct node *n = malloc(sizeof *n);
            if (n == NULL) return 1;
            n->value = i + round;
            n->next = fresh;
            fresh = n;
        }
        while (first != NULL) {
            struct node *next = first->next;
            free(first);
            first = next;
        }
        first = fresh;
        for (struct node *n = first; n != NULL; n = n->next) sum = sum + n->value;
    }
    printf("%d\n", sum);
    return 0;
}
