/* Deep recursion building short-lived nodes, written by hand: the algorithm of recursion.e,
   each level freeing its nodes when it returns. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

struct node {
    int32_t value;
    struct node *next;
};

static struct node *make(int32_t value, struct node *next) {
    struct node *n = malloc(sizeof *n);
    if (n == NULL) exit(1);
    n->value = value;
    n->next = next;
    return n;
}

static int32_t descend(int32_t n, struct node *caller) {
    struct node *here = make(n, caller);
    struct node *temporary = make(n % 7, here);
    int32_t result = temporary->value + temporary->next->value;
    if (n > 0) result = result + descend(n - 1, here);
    if (caller != NULL) result = result - caller->value % 3;
    free(temporary);
    free(here);
    return result;
}

int main(void) {
    int32_t sum = 0;

    for (int32_t round = 1; round <= 1000; round++) sum = sum + descend(10000, NULL);
    printf("%d\n", sum);
    return 0;
}
