/* A loop of integer arithmetic written by hand: the algorithm of arith.e. */
#include <stdint.h>
#include <stdio.h>

int main(void) {
    int32_t x = 1, sum = 0;

    for (int32_t i = 1; i <= 200000000; i++) {
        x = x * 1103515245 + 12345;
        sum = sum + (x / 65536) % 1000;
    }
    printf("%d\n", sum);
    return 0;
}
