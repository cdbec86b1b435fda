// The random numbers of the test generators and benchmarks: splitmix64,
// small, fast and the same on every platform and compiler, so that a seed
// always gives the same test. Header-only, so that a generator exported
// alone or a benchmark built from one file takes it as it is.
#ifndef TOOLS_RANDOM_H
#define TOOLS_RANDOM_H

#include <stdint.h>

struct SplitMix {
  uint64_t State;

  uint64_t Next() {
    uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi], every value alike (no modulo bias).
  int64_t Range(int64_t lo, int64_t hi) {
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    if (span == 0) return static_cast<int64_t>(Next());
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return lo + static_cast<int64_t>(r % span);
  }

  bool Coin() { return (Next() >> 63) != 0; }
};

#endif
