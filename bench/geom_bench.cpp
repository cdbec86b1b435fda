// What the geometry unit's exactness and its defined heap sort cost: the
// orientation sign with checked arithmetic beside an unchecked 128-bit one,
// the sort and the hull on 100 000 random points beside std::sort with the
// same comparison and a monotone-chain hull written here.
#include <benchmark/benchmark.h>
#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include "geom/geom.h"

namespace {

const int32_t kPoints = 100000;
const int64_t kSafe = kSafeCoordinate;

// Point sets are 2.4 MB each: never on the stack.
PontHalmaz gInput;
PontHalmaz gWork;

void FillRandom() {
  static bool filled = false;
  if (filled) return;
  filled = true;
  std::mt19937_64 rng(2024);
  std::uniform_int_distribution<int64_t> coord(-kSafe, kSafe);
  for (int32_t i = 0; i < kPoints; i++) {
    gInput[i].x = coord(rng);
    gInput[i].y = coord(rng);
    gInput[i].Sorszam = i + 1;
  }
}

void CopyInput() { std::copy(gInput, gInput + kPoints, gWork); }

int32_t UncheckedOrientation(const Pont& a, const Pont& b, const Pont& c) {
  __int128 d = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
               static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

// One orientation per point: the point with its two successors.
void BM_Irany(benchmark::State& state) {
  FillRandom();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t i = 0; i + 2 < kPoints; i++) sum += Irany(gInput[i], gInput[i + 1], gInput[i + 2]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 2));
}
BENCHMARK(BM_Irany);

void BM_UncheckedOrientation(benchmark::State& state) {
  FillRandom();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t i = 0; i + 2 < kPoints; i++)
      sum += UncheckedOrientation(gInput[i], gInput[i + 1], gInput[i + 2]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kPoints - 2));
}
BENCHMARK(BM_UncheckedOrientation);

// Every sort starts from the same unsorted copy; the copy is part of each
// measurement alike.
void BM_Rendez(benchmark::State& state) {
  FillRandom();
  for (auto _ : state) {
    CopyInput();
    Rendez(gWork, kPoints);
    benchmark::DoNotOptimize(gWork[1]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Rendez)->Unit(benchmark::kMillisecond);

// The same pivot and the same comparison, with the library's sort.
void BM_StdSortSameComparison(benchmark::State& state) {
  FillRandom();
  for (auto _ : state) {
    CopyInput();
    int32_t p = 0;
    for (int32_t i = 1; i < kPoints; i++) {
      if (gWork[i].x < gWork[p].x || (gWork[i].x == gWork[p].x && gWork[i].y < gWork[p].y)) p = i;
    }
    std::swap(gWork[0], gWork[p]);
    const Pont pivot = gWork[0];
    std::sort(gWork + 1, gWork + kPoints,
              [&pivot](const Pont& a, const Pont& b) { return SzogHasonlit(pivot, a, b) == -1; });
    benchmark::DoNotOptimize(gWork[1]);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_StdSortSameComparison)->Unit(benchmark::kMillisecond);

void BM_KonvexBurok(benchmark::State& state) {
  FillRandom();
  int32_t h = 0;
  for (auto _ : state) {
    CopyInput();
    h = KonvexBurok(gWork, kPoints);
    benchmark::DoNotOptimize(h);
  }
  state.counters["corners"] = h;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_KonvexBurok)->Unit(benchmark::kMillisecond);

// Sort by (x, y), then the lower and the upper chain, with the same checked
// orientation sign.
int32_t MonotoneChain(Pont* pts, int32_t n, std::vector<Pont>& hull) {
  std::sort(pts, pts + n, [](const Pont& a, const Pont& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  hull.assign(static_cast<size_t>(2 * n), Pont{});
  int32_t k = 0;
  for (int32_t i = 0; i < n; i++) {
    while (k >= 2 && Irany(hull[k - 2], hull[k - 1], pts[i]) <= 0) k--;
    hull[k++] = pts[i];
  }
  for (int32_t i = n - 2, lower = k + 1; i >= 0; i--) {
    while (k >= lower && Irany(hull[k - 2], hull[k - 1], pts[i]) <= 0) k--;
    hull[k++] = pts[i];
  }
  return k - 1;
}

void BM_MonotoneChain(benchmark::State& state) {
  FillRandom();
  std::vector<Pont> hull;
  int32_t h = 0;
  for (auto _ : state) {
    CopyInput();
    h = MonotoneChain(gWork, kPoints, hull);
    benchmark::DoNotOptimize(h);
  }
  state.counters["corners"] = h;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MonotoneChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
