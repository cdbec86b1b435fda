// A wrong solution of the nearest-point task: it compares squared distances in signed 64 bits,
// where those past 2^63 (points far from q) turn negative and seem nearest: both items fail there.
#include <stdio.h>

int main() {
  long long n, qx, qy, x, y, first = 0, least = 0;
  if (scanf("%lld %lld %lld", &n, &qx, &qy) != 3) return 1;
  for (long long i = 1; i <= n && scanf("%lld %lld", &x, &y) == 2; i++) {
    unsigned long long dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
    long long d = static_cast<long long>(dx * dx + dy * dy);
    if (first == 0 || d < least) {
      first = i;
      least = d;
    }
  }
  printf("%lld\n", first);
}
