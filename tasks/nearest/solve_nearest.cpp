// The reference solver of the nearest-point task: solve_nearest [INPUT [OUTPUT]] writes the
// first nearest point and its squared distance, "c d" and CR LF; 1 for a malformed test.
#include <stdio.h>

int main(int argc, char** argv) {
  FILE* in = argc > 1 ? fopen(argv[1], "rb") : stdin;
  long long n, qx, qy, x, y, best = 0;
  unsigned long long least = 0;
  if (argc > 3) return fputs("usage: solve_nearest [INPUT [OUTPUT]]\n", stderr), 2;
  if (in == nullptr || fscanf(in, "%lld %lld %lld", &n, &qx, &qy) != 3 || n < 1 || n > 100000) return 1;
  for (long long i = 1; i <= n; i++) {
    if (fscanf(in, "%lld %lld", &x, &y) != 2) return 1;
    unsigned long long dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
    if (best == 0 || dx * dx + dy * dy < least) best = i, least = dx * dx + dy * dy;
  }
  FILE* out = argc > 2 ? fopen(argv[2], "wb") : stdout;
  return out == nullptr || fprintf(out, "%lld %llu\r\n", best, least) < 0 || fclose(out) != 0;
}
