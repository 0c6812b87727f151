/* A linked structure walked, written by hand: the algorithm of linked.e. */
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

    for (int32_t i = 1; i <= 1000000; i++) {
        struct node *n = malloc(sizeof *n);
        if (n == NULL) return 1;
        n->value = i;
        n->next = first;
        first = n;
    }
    for (int32_t round = 1; round <= 100; round++)
        for (struct node *n = first; n != NULL; n = n->next) sum = sum + n->value;
    printf("%d\n", sum);
    return 0;
}
