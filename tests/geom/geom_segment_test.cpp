// Segment intersection, both forms.
#include <stdint.h>

#include <random>

#include "tests/geom/geom_test_support.h"

namespace {

Szakasz Seg(const Pont& a, const Pont& b, int32_t number = 0) {
  Szakasz s;
  s.KezdoPont = a;
  s.VegPont = b;
  s.Sorszam = number;
  return s;
}

// Whether the closed segments a b and c d meet, decided by solving for the
// intersection's parameters as exact fractions, with the parallel and
// zero-length cases apart: a method that shares nothing with the
// orientation signs under test.
bool IntersectExact(const Pont& a, const Pont& b, const Pont& c, const Pont& d) {
  bool firstIsPoint = SameXY(a, b), secondIsPoint = SameXY(c, d);
  if (firstIsPoint && secondIsPoint) return SameXY(a, c);
  if (firstIsPoint) return OnSegmentExact(c, d, a);
  if (secondIsPoint) return OnSegmentExact(a, b, c);
  Wide rx = Wide(b.x) - a.x, ry = Wide(b.y) - a.y;
  Wide sx = Wide(d.x) - c.x, sy = Wide(d.y) - c.y;
  Wide qx = Wide(c.x) - a.x, qy = Wide(c.y) - a.y;
  Wide denom = rx * sy - ry * sx;
  if (denom == 0) {
    if (qx * ry - qy * rx != 0) return false;  // parallel, apart
    // Collinear: overlap of the parameter intervals along a b.
    Wide len = rx * rx + ry * ry;
    Wide t0 = qx * rx + qy * ry;
    Wide t1 = (Wide(d.x) - a.x) * rx + (Wide(d.y) - a.y) * ry;
    Wide lo = t0 < t1 ? t0 : t1, hi = t0 < t1 ? t1 : t0;
    return hi >= 0 && lo <= len;
  }
  // a + t r = c + u s with t = (q x s) / denom and u = (q x r) / denom.
  Wide tNum = qx * sy - qy * sx;
  Wide uNum = qx * ry - qy * rx;
  if (denom < 0) {
    denom = -denom;
    tNum = -tNum;
    uNum = -uNum;
  }
  return tNum >= 0 && tNum <= denom && uNum >= 0 && uNum <= denom;
}

struct SegmentCase {
  Pont a, b, c, d;
  bool expected;
};

TEST(MetszikTest, KnownCases) {
  const SegmentCase cases[] = {
      {Pt(0, 0), Pt(2, 2), Pt(0, 2), Pt(2, 0), true},   // crossing at (1,1)
      {Pt(0, 0), Pt(2, 0), Pt(1, 0), Pt(1, 5), true},   // T shape
      {Pt(0, 0), Pt(1, 0), Pt(1, 0), Pt(2, 0), true},   // touching endpoints
      {Pt(0, 0), Pt(2, 0), Pt(1, 0), Pt(3, 0), true},   // overlap
      {Pt(0, 0), Pt(3, 0), Pt(1, 0), Pt(2, 0), true},   // one inside the other
      {Pt(0, 0), Pt(1, 0), Pt(2, 0), Pt(3, 0), false},  // collinear, gap
      {Pt(0, 0), Pt(2, 0), Pt(0, 1), Pt(2, 1), false},  // parallel
      {Pt(0, 0), Pt(1, 1), Pt(3, 0), Pt(2, 1), false},  // lines meet beyond both
      {Pt(0, 0), Pt(4, 0), Pt(2, 1), Pt(2, 3), false},  // meets only when extended
      {Pt(0, 0), Pt(4, 4), Pt(2, 2), Pt(2, 2), true},   // zero length, on it
      {Pt(0, 0), Pt(4, 4), Pt(4, 4), Pt(4, 4), true},   // zero length, at an end
      {Pt(0, 0), Pt(4, 4), Pt(5, 5), Pt(5, 5), false},  // zero length, beyond
      {Pt(0, 0), Pt(4, 4), Pt(2, 1), Pt(2, 1), false},  // zero length, off the line
      {Pt(1, 1), Pt(1, 1), Pt(1, 1), Pt(1, 1), true},   // two equal points
      {Pt(1, 1), Pt(1, 1), Pt(1, 2), Pt(1, 2), false},  // two different points
      {Pt(0, 0), Pt(0, 4), Pt(0, 4), Pt(0, 9), true},   // vertical, touching
      {Pt(-kSafe, -kSafe), Pt(kSafe, kSafe), Pt(-kSafe, kSafe), Pt(kSafe, -kSafe), true},
      {Pt(-kSafe, -kSafe), Pt(kSafe, kSafe - 1), Pt(kSafe, kSafe), Pt(kSafe - 1, kSafe), false},
  };
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(Metszik(c.a, c.b, c.c, c.d), c.expected)
        << Show(c.a) << "-" << Show(c.b) << " / " << Show(c.c) << "-" << Show(c.d);
    EXPECT_EQ(Metszik(Seg(c.a, c.b, 1), Seg(c.c, c.d, 2)), c.expected);
  }
}

// Against the exact intersection, with every symmetry: exchanging the
// segments, reversing either, and the segment form.
TEST(MetszikTest, MatchesExactIntersectionWithSymmetries) {
  std::mt19937_64 rng(41);
  int meeting = 0, apart = 0;
  for (int round = 0; round < 60000; round++) {
    bool big = round % 3 == 2;
    int64_t grid = round % 3 == 0 ? 2 : 4;
    Pont p[4];
    for (Pont& q : p) q = RandomPont(rng, big, grid);
    if (round % 17 == 0) p[1] = p[0];  // zero-length segments now and then
    if (round % 19 == 0) p[3] = p[2];
    bool expected = IntersectExact(p[0], p[1], p[2], p[3]);
    (expected ? meeting : apart)++;
    const Pont &a = p[0], &b = p[1], &c = p[2], &d = p[3];
    ASSERT_EQ(Metszik(a, b, c, d), expected)
        << Show(a) << "-" << Show(b) << " / " << Show(c) << "-" << Show(d);
    ASSERT_EQ(Metszik(b, a, c, d), expected);
    ASSERT_EQ(Metszik(a, b, d, c), expected);
    ASSERT_EQ(Metszik(b, a, d, c), expected);
    ASSERT_EQ(Metszik(c, d, a, b), expected);
    ASSERT_EQ(Metszik(d, c, b, a), expected);
    ASSERT_EQ(Metszik(Seg(a, b), Seg(c, d)), expected);
    ASSERT_EQ(Metszik(Seg(c, d), Seg(b, a)), expected);
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(meeting, 10000);
  EXPECT_GT(apart, 10000);
}

// All four signs are formed before any decision: here the first two already
// put the second segment on one side of the first, yet the last sign's
// overflow ends the run.
TEST(MetszikTest, AllFourSignsAreFormedFirst) {
  const int64_t x = (int64_t(1) << 62) + 1;
  // d1 = d2 = x > 0, d3 = -1 fits; d4 needs x - (-x) = 2^63 + 2.
  ExpectOverflowFatal([x] { Metszik(Pt(0, 0), Pt(x, 0), Pt(-x, 1), Pt(-x + 1, 1)); });
  ExpectOverflowFatal([x] { Metszik(Seg(Pt(0, 0), Pt(x, 0)), Seg(Pt(-x, 1), Pt(-x + 1, 1))); });
}

TEST(MetszikTest, OverflowBeyondTheSafeRangeIsFatal) {
  ExpectOverflowFatal([] {
    Metszik(Pt(-2147483648LL, -2147483648LL), Pt(2147483647LL, -2147483648LL),
            Pt(-2147483648LL, 2147483647LL), Pt(2147483647LL, 2147483647LL));
  });
}

}  // namespace
