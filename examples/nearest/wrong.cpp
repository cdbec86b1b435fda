// A wrong solution of the nearest-point task: the right point, but its squared distance in
// signed 64 bits, which turns negative past 2^63 (points far from q): item 2 fails there.
#include <stdio.h>

int main() {
  long long n, qx, qy, x, y, best = 0, least = 0;
  if (scanf("%lld %lld %lld", &n, &qx, &qy) != 3) return 1;
  for (long long i = 1; i <= n && scanf("%lld %lld", &x, &y) == 2; i++) {
    unsigned long long dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
    long long d = static_cast<long long>(dx * dx + dy * dy);
    if (best == 0 || static_cast<unsigned long long>(d) < static_cast<unsigned long long>(least))
      best = i, least = d;
  }
  printf("%lld %lld\n", best, least);
}
