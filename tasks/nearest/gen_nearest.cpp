// Writes one test of the nearest-point task, the same bytes for the same arguments, CR LF line
// ends: gen_nearest SEED N KIND [OUTPUT]; exit status 2 for wrong arguments, 1 when OUTPUT cannot
// be written. q at a corner of the safe square, the points within 6 of it (KIND ties: many
// nearest points) or anywhere in the square (far: squared distances past 2^63).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tools/random.h"

int main(int argc, char** argv) {
  char* end = nullptr;
  long n = argc >= 4 ? strtol(argv[2], &end, 10) : 0;
  bool far = argc >= 4 && strcmp(argv[3], "far") == 0;
  if (argc < 4 || argc > 5 || *end != '\0' || n < 1 || n > 100000 ||
      (!far && strcmp(argv[3], "ties") != 0)) {
    fputs("gen_nearest: takes SEED N KIND [OUTPUT], N 1..100000, KIND ties or far\n", stderr);
    return 2;
  }
  if (argc == 5 && freopen(argv[4], "wb", stdout) == nullptr) return 1;
  SplitMix random = {strtoull(argv[1], nullptr, 10)};
  const long long q = -1518500249, width = far ? 3037000498 : 6;
  printf("%ld %lld %lld\r\n", n, q, q);
  for (long i = 0; i < n; i++) {
    long long x = random.Range(q, q + width);  // x before y, whatever the compiler
    long long y = random.Range(q, q + width);
    printf("%lld %lld\r\n", x, y);
  }
  return fclose(stdout) != 0 ? 1 : 0;
}
