// Writes one test of the nearest-point task from a seed, the same bytes for the same arguments,
// CR LF line ends:  gen_nearest SEED N KIND [OUTPUT]  (N 1..100000; exit 2 for wrong arguments,
// 1 when OUTPUT cannot be written). KIND random: anywhere within +-1518500249; ties: a small
// grid around q, many nearest points; far: q at one corner, the points at the other.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tools/random.h"

int main(int argc, char** argv) {
  const char* kinds[] = {"random", "ties", "far"};
  int kind = 0;
  while (argc >= 4 && kind < 3 && strcmp(argv[3], kinds[kind]) != 0) kind++;
  char *seedEnd = nullptr, *nEnd = nullptr;
  SplitMix random = {argc >= 4 ? strtoull(argv[1], &seedEnd, 10) : 0};
  long n = argc >= 4 ? strtol(argv[2], &nEnd, 10) : 0;
  if (argc < 4 || argc > 5 || *seedEnd != '\0' || *nEnd != '\0' || n < 1 || n > 100000 || kind == 3)
    return fputs("gen_nearest: takes SEED N KIND [OUTPUT], N 1..100000, KIND random, ties or far\n",
                 stderr), 2;
  const long long kSafe = 1518500249, range = kind == 0 ? kSafe : kind == 1 ? 3 : 1000;
  const long long base = kind == 2 ? kSafe - range : 0;
  FILE* out = argc == 5 ? fopen(argv[4], "wb") : stdout;
  if (out == nullptr) return perror(argv[4]), 1;
  for (long i = 0; i <= n; i++) {  // q, then the points; x before y, whatever the compiler
    long long x = i == 0 && kind == 2 ? -kSafe : base + random.Range(-range, range);
    long long y = i == 0 && kind == 2 ? -kSafe : base + random.Range(-range, range);
    if (i == 0) fprintf(out, "%ld ", n);
    fprintf(out, "%lld %lld\r\n", x, y);
  }
  return fclose(out) != 0 ? 1 : 0;
}
