// The reference solver of the nearest-point task: solve_nearest [INPUT [OUTPUT]] (standard input
// and output without them) writes the least-numbered point nearest to q; exit status 1 for an
// input it cannot read. Exact: within +-1518500249 a squared distance fits in 64 unsigned bits.
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc > 1 && freopen(argv[1], "rb", stdin) == nullptr) return 1;
  if (argc > 2 && freopen(argv[2], "wb", stdout) == nullptr) return 1;
  long long n = 0, qx, qy, x, y, first = 0;
  unsigned long long least = ~0ull;  // beyond every squared distance of the safe square
  if (scanf("%lld %lld %lld", &n, &qx, &qy) != 3) return 1;
  for (long long i = 1; i <= n; i++) {
    if (scanf("%lld %lld", &x, &y) != 2) return 1;
    unsigned long long dx = llabs(x - qx), dy = llabs(y - qy);
    if (dx * dx + dy * dy < least) {
      least = dx * dx + dy * dy;
      first = i;
    }
  }
  return printf("%lld\r\n", first) < 0 || fclose(stdout) != 0;
}
