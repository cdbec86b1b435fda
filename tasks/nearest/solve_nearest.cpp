// The reference solver of the nearest-point task: solve_nearest [INPUT [OUTPUT]] (standard input
// and output without them) writes "c d" and CR LF, the first nearest point and its squared
// distance; exit status 1 for a test that breaks the task's rule, 2 for wrong arguments.
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc > 3) return fputs("usage: solve_nearest [INPUT [OUTPUT]]\n", stderr), 2;
  FILE* in = argc > 1 ? fopen(argv[1], "rb") : stdin;
  long long n = 0, qx = 0, qy = 0, x, y, best = 0;
  unsigned long long least = 0;
  auto bad = [](long long v) { return v < -1518500249 || v > 1518500249; };
  if (in == nullptr || fscanf(in, "%lld %lld %lld", &n, &qx, &qy) != 3 || n < 1 || n > 100000 ||
      bad(qx) || bad(qy))
    return 1;
  for (long long i = 1; i <= n; i++) {
    if (fscanf(in, "%lld %lld", &x, &y) != 2 || bad(x) || bad(y)) return 1;
    unsigned long long dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
    if (best == 0 || dx * dx + dy * dy < least) best = i, least = dx * dx + dy * dy;
  }
  FILE* out = argc > 2 ? fopen(argv[2], "wb") : stdout;
  return out == nullptr || fprintf(out, "%lld %llu\r\n", best, least) < 0 || fclose(out) != 0;
}
