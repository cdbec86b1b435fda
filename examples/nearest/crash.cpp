// A solution of the nearest-point task that crashes: a table of 1000 points, and an abort on
// every larger test before anything is written.
#include <stdio.h>
#include <stdlib.h>

long long gX[1000], gY[1000];

int main() {
  long long n, qx, qy;
  if (scanf("%lld %lld %lld", &n, &qx, &qy) != 3) return 1;
  if (n > 1000) abort();
  long long first = 0;
  unsigned long long least = 0;
  for (long long i = 0; i < n && scanf("%lld %lld", &gX[i], &gY[i]) == 2; i++) {
    unsigned long long dx = gX[i] > qx ? gX[i] - qx : qx - gX[i];
    unsigned long long dy = gY[i] > qy ? gY[i] - qy : qy - gY[i];
    if (first == 0 || dx * dx + dy * dy < least) {
      first = i + 1;
      least = dx * dx + dy * dy;
    }
  }
  printf("%lld\n", first);
}
