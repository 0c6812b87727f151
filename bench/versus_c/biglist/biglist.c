/* A large live set built again and again, written by hand: the algorithm of biglist.e, each
   round's list freed once it is summed. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct node {
    int32_t value;
    struct node *next;
};

int main(void) {
    int32_t sum = 0;

    for (int32_t round = 1; round <= 13; round++) {
        struct node *first = NULL;
        for (int32_t i = 1; i <= 4000000; i++) {
            struct node *n = malloc(sizeof *n);
            if (n == NULL) return 1;
            n->value = i + round;
            n->next = first;
            first = n;
        }
        for (struct node *n = first; n != NULL; n = n->next) sum = sum + n->value;
        while (first != NULL) {
            struct node *next = first->next;
            free(first);
            first = next;
        }
    }
    printf("%d\n", sum);
    return 0;
}
