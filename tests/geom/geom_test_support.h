// Shared pieces of the geometry tests: point construction, exact reference
// arithmetic in 128 bits (independent of the checked 64-bit arithmetic under
// test), seeded random coordinates, and the check that a call ends the run
// with the overflow failure.
#ifndef TESTS_GEOM_GEOM_TEST_SUPPORT_H
#define TESTS_GEOM_GEOM_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "geom/geom.h"
#include "tests/support/child_process.h"
#include "tests/textio/textio_test_support.h"

// The largest coordinate magnitude for which orientation never overflows.
const int64_t kSafe = 1518500249;

inline Pont Pt(int64_t x, int64_t y, int32_t number = 0) {
  Pont p;
  p.x = x;
  p.y = y;
  p.Sorszam = number;
  return p;
}

inline std::string Show(const Pont& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

typedef __int128 Wide;

// (b - a) x (c - a), exactly.
inline Wide Cross(const Pont& a, const Pont& b, const Pont& c) {
  return (Wide(b.x) - a.x) * (Wide(c.y) - a.y) - (Wide(b.y) - a.y) * (Wide(c.x) - a.x);
}

inline int Sign(Wide v) { return (v > 0) - (v < 0); }

// |b - a|^2, exactly.
inline Wide SquaredDistance(const Pont& a, const Pont& b) {
  return (Wide(b.x) - a.x) * (Wide(b.x) - a.x) + (Wide(b.y) - a.y) * (Wide(b.y) - a.y);
}

inline bool SameXY(const Pont& a, const Pont& b) { return a.x == b.x && a.y == b.y; }

// p on the closed segment a b, by cross product and dot products.
inline bool OnSegmentExact(const Pont& a, const Pont& b, const Pont& p) {
  if (Cross(a, b, p) != 0) return false;
  Wide dot1 = (Wide(p.x) - a.x) * (Wide(b.x) - a.x) + (Wide(p.y) - a.y) * (Wide(b.y) - a.y);
  Wide len = SquaredDistance(a, b);
  if (len == 0) return SameXY(a, p);
  return dot1 >= 0 && dot1 <= len;
}

// Exact order by direction from p within a half-turn (as around a least
// pivot, where every other point lies counter-clockwise from straight down,
// excluded, to straight up): p's copy first, then counter-clockwise, nearer
// first on one ray; 0 for equal coordinates.
inline int32_t HalfTurnOrder(const Pont& p, const Pont& a, const Pont& b) {
  if (SameXY(a, b)) return 0;
  if (SameXY(a, p)) return -1;
  if (SameXY(b, p)) return 1;
  Wide c = Cross(p, a, b);
  if (c != 0) return c > 0 ? -1 : 1;
  return SquaredDistance(p, a) < SquaredDistance(p, b) ? -1 : 1;
}

// A coordinate for random tests: mostly from a small grid, so that
// collinear, repeated and touching cases are frequent; sometimes near the
// edge of the safe range, keeping the small grid's structure.
inline int64_t RandomCoordinate(std::mt19937_64& rng, bool nearBounds, int64_t grid = 3) {
  std::uniform_int_distribution<int64_t> small(-grid, grid);
  int64_t v = small(rng);
  if (!nearBounds) return v;
  // Map the grid onto the safe extremes: -grid..grid stays within
  // +-kSafe after the offset towards either end.
  int64_t side = (rng() & 1) != 0 ? 1 : -1;
  int64_t base = side * (kSafe - grid);
  return base + v;
}

inline Pont RandomPont(std::mt19937_64& rng, bool nearBounds, int64_t grid = 3) {
  int64_t x = RandomCoordinate(rng, nearBounds, grid);
  return Pt(x, RandomCoordinate(rng, nearBounds, grid));
}

// The call ends the run with fatal error 215: the report on standard output
// (its head, and its whole form) and the exit status, from a child process.
inline void ExpectFatal(int number, const std::function<void()>& body) {
  ChildResult r = RunInChild(body);
  EXPECT_TRUE(r.exited) << "ended by signal " << r.status;
  EXPECT_EQ(r.status, number);
  std::string head = "Runtime error " + std::to_string(number) + " at $";
  EXPECT_EQ(r.output.rfind(head, 0), 0u) << "output: " << Escape(r.output);
  EXPECT_TRUE(IsFatalReport(r.output, number)) << "output: " << Escape(r.output);
}

inline void ExpectOverflowFatal(const std::function<void()>& body) { ExpectFatal(215, body); }

// The call returns normally in a child process (used where the point is
// that the routine must not reach an overflowing step).
inline void ExpectNoFatal(const std::function<void()>& body) {
  ChildResult r = RunInChild(body);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "") << Escape(r.output);
}

#endif
