// Writes one test of the nearest-point task from a seed, CR LF line ends:
//   gen_nearest SEED N KIND [OUTPUT]     (N 1..100000)
// random: anywhere within +-1518500249; ties: a small grid around q, many nearest points;
// far: q at one corner, the points at the other, squared distances near 2^64.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  const char* kinds[] = {"random", "ties", "far"};
  int kind = 0;
  while (argc >= 4 && kind < 3 && strcmp(argv[3], kinds[kind]) != 0) kind++;
  char *seedEnd = nullptr, *nEnd = nullptr;
  uint64_t seed = argc >= 4 ? strtoull(argv[1], &seedEnd, 10) : 0;
  long n = argc >= 4 ? strtol(argv[2], &nEnd, 10) : 0;
  if (argc < 4 || argc > 5 || *seedEnd != '\0' || *nEnd != '\0' || n < 1 || n > 100000 || kind == 3) {
    fprintf(stderr, "gen_nearest: wrong arguments\nusage: gen_nearest SEED N random|ties|far [OUTPUT]\n");
    return 2;
  }
  auto next = [&seed](int64_t range) {  // splitmix64, then uniform enough in -range..range
    uint64_t z = seed += 0x9E3779B97F4A7C15u;
    z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9u;
    z = (z ^ z >> 27) * 0x94D049BB133111EBu;
    return static_cast<int64_t>((z ^ z >> 31) % (2 * range + 1)) - range;
  };
  const int64_t kSafe = 1518500249, range = kind == 0 ? kSafe : kind == 1 ? 3 : 1000;
  int64_t base = kind == 2 ? kSafe - 1000 : 0, qx = kind == 2 ? -kSafe : next(range), qy = kind == 2 ? -kSafe : next(range);
  FILE* out = argc == 5 ? fopen(argv[4], "wb") : stdout;
  if (out == nullptr) return perror(argv[4]), 1;
  fprintf(out, "%ld %lld %lld\r\n", n, static_cast<long long>(qx), static_cast<long long>(qy));
  for (long i = 0; i < n; i++) fprintf(out, "%lld %lld\r\n", static_cast<long long>(base + next(range)), static_cast<long long>(base + next(range)));
  return fclose(out) != 0 || ferror(stdout) ? 1 : 0;
}
