/* Many short-lived small objects with a few kept, written by hand: the algorithm of
   churn.e, each node not kept freed at once. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct node {
    int32_t value;
    struct node *next;
};

int main(void) {
    struct node *kept = NULL;
    int32_t sum = 0, count = 0;

    for (int32_t i = 1; i <= 30000000; i++) {
        struct node *n = malloc(sizeof *n);
        if (n == NULL) return 1;
        n->value = i;
        n->next = kept;
        sum = sum + n->value % 7;
        if (i % 1000 == 0)
            kept = n;
        else
            free(n);
    }
    for (struct node *n = kept; n != NULL; n = n->next) {
        sum = sum + n->value;
        count = count + 1;
    }
    printf("%d%d\n", sum, count);
    return 0;
}
