// Orientation, the bounding-box test, the point-on-segment test and the
// distance.
#include <math.h>
#include <stdint.h>

#include <random>

#include "tests/geom/geom_test_support.h"

namespace {

struct OrientCase {
  Pont a, b, c;
  int32_t expected;
};

TEST(IranyTest, KnownCases) {
  const int64_t m = kSafe;
  const OrientCase cases[] = {
      {Pt(0, 0), Pt(1, 0), Pt(0, 1), 1},
      {Pt(0, 0), Pt(0, 1), Pt(1, 0), -1},
      {Pt(0, 0), Pt(1, 1), Pt(2, 2), 0},
      {Pt(0, 0), Pt(1, 1), Pt(5, 5), 0},  // beyond the second point
      {Pt(3, 4), Pt(3, 4), Pt(7, -2), 0},
      {Pt(3, 4), Pt(7, -2), Pt(3, 4), 0},
      {Pt(7, -2), Pt(3, 4), Pt(3, 4), 0},
      {Pt(5, 5), Pt(5, 5), Pt(5, 5), 0},
      {Pt(-m, -m), Pt(m, -m), Pt(-m, m), 1},  // the extreme safe corner
      {Pt(-m, -m), Pt(-m, m), Pt(m, -m), -1},
      {Pt(-m, m), Pt(m, -m), Pt(m, m), 1},
      // A cross product of 1 between two products near 2^63.
      {Pt(0, 0), Pt(3037000499LL, 3037000498LL), Pt(3037000500LL, 3037000499LL), 1},
  };
  for (const OrientCase& c : cases) {
    EXPECT_EQ(Irany(c.a, c.b, c.c), c.expected)
        << Show(c.a) << " " << Show(c.b) << " " << Show(c.c);
  }
}

TEST(IranyTest, SorszamPlaysNoPart) {
  EXPECT_EQ(Irany(Pt(0, 0, 7), Pt(1, 0, -3), Pt(0, 1, 99)), 1);
  EXPECT_EQ(Irany(Pt(2, 2, 1), Pt(2, 2, 2), Pt(0, 1, 3)), 0);
}

// Against the exact 128-bit cross product, with the symmetries: a cyclic
// rotation keeps the sign, an exchange negates it.
TEST(IranyTest, MatchesExactCrossProductAndSymmetries) {
  std::mt19937_64 rng(31);
  for (int round = 0; round < 40000; round++) {
    bool big = round % 2 == 1;
    Pont a = RandomPont(rng, big);
    Pont b = RandomPont(rng, big);
    Pont c = RandomPont(rng, big);
    int32_t s = Irany(a, b, c);
    ASSERT_EQ(s, Sign(Cross(a, b, c))) << Show(a) << Show(b) << Show(c);
    ASSERT_EQ(Irany(b, c, a), s);
    ASSERT_EQ(Irany(c, a, b), s);
    ASSERT_EQ(Irany(b, a, c), -s);
    ASSERT_EQ(Irany(a, c, b), -s);
  }
}

TEST(IranyTest, OverflowBeyondTheSafeRangeIsFatal) {
  // The first product is (2^32 - 1)^2.
  ExpectOverflowFatal([] {
    Irany(Pt(-2147483648LL, -2147483648LL), Pt(2147483647LL, -2147483648LL),
          Pt(-2147483648LL, 2147483647LL));
  });
  // A difference alone leaves the range.
  ExpectOverflowFatal([] { Irany(Pt(INT64_MIN, 0), Pt(1, 0), Pt(0, 0)); });
  // Both products fit, their difference does not: 2^62 - (-2^62).
  ExpectOverflowFatal([] {
    Irany(Pt(0, 0), Pt(2147483648LL, -2147483648LL), Pt(2147483648LL, 2147483648LL));
  });
}

struct BoxCase {
  Pont a, b, c;
  bool expected;
};

TEST(KozteTest, KnownCases) {
  const BoxCase cases[] = {
      {Pt(0, 0), Pt(2, 2), Pt(2, 0), true},  // a corner, not on the segment
      {Pt(0, 0), Pt(2, 2), Pt(1, 3), false},
      {Pt(2, 2), Pt(0, 0), Pt(1, 1), true},  // order of p1, p2 does not matter
      {Pt(0, 0), Pt(2, 2), Pt(0, 2), true},
      {Pt(0, 0), Pt(2, 2), Pt(-1, 1), false},
      {Pt(0, 0), Pt(2, 2), Pt(3, 1), false},
      {Pt(0, 0), Pt(2, 2), Pt(1, -1), false},
      {Pt(0, 0), Pt(4, 0), Pt(2, 0), true},  // degenerate box: a horizontal line
      {Pt(0, 0), Pt(4, 0), Pt(2, 1), false},
      {Pt(5, 5), Pt(5, 5), Pt(5, 5), true},  // Kozte(p, p, r) only for r = p
      {Pt(5, 5), Pt(5, 5), Pt(5, 6), false},
      {Pt(5, 5), Pt(5, 5), Pt(4, 5), false},
      {Pt(-4611686018427387903LL, -4611686018427387903LL),
       Pt(4611686018427387903LL, 4611686018427387903LL), Pt(0, 4611686018427387903LL), true},
      {Pt(-4611686018427387903LL, -4611686018427387903LL),
       Pt(4611686018427387903LL, 4611686018427387903LL),
       Pt(-4611686018427387903LL, -4611686018427387903LL), true},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(Kozte(c.a, c.b, c.c), c.expected)
        << Show(c.a) << " " << Show(c.b) << " " << Show(c.c);
  }
}

TEST(KozteTest, MatchesMinMaxBounds) {
  std::mt19937_64 rng(32);
  std::uniform_int_distribution<int64_t> wide(-4611686018427387903LL, 4611686018427387903LL);
  for (int round = 0; round < 30000; round++) {
    Pont a, b, c;
    if (round % 3 == 2) {
      a = Pt(wide(rng), wide(rng));
      b = Pt(wide(rng), wide(rng));
      c = Pt(wide(rng), wide(rng));
    } else {
      bool big = round % 3 == 1;
      a = RandomPont(rng, big);
      b = RandomPont(rng, big);
      c = RandomPont(rng, big);
    }
    bool inside = std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) &&
                  std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
    ASSERT_EQ(Kozte(a, b, c), inside) << Show(a) << Show(b) << Show(c);
    ASSERT_EQ(Kozte(b, a, c), inside);
  }
}

// The comparisons stop at the first that fails: a y difference that would
// overflow is never formed when the x test already fails, and is when it
// passes.
TEST(KozteTest, StopsAtTheFirstFailingComparison) {
  ExpectNoFatal([] {
    if (Kozte(Pt(0, INT64_MIN), Pt(1, 0), Pt(5, INT64_MAX))) _exit(3);
  });
  ExpectOverflowFatal([] { Kozte(Pt(0, INT64_MIN), Pt(1, 0), Pt(1, INT64_MAX)); });
}

struct OnCase {
  Pont a, b, c;
  bool expected;
};

TEST(RajtaVanTest, KnownCases) {
  const OnCase cases[] = {
      {Pt(0, 0), Pt(4, 2), Pt(2, 1), true},
      {Pt(0, 0), Pt(4, 2), Pt(4, 2), true},
      {Pt(0, 0), Pt(4, 2), Pt(0, 0), true},
      {Pt(0, 0), Pt(4, 2), Pt(6, 3), false},  // on the line, beyond the end
      {Pt(0, 0), Pt(4, 2), Pt(-2, -1), false},
      {Pt(0, 0), Pt(4, 2), Pt(1, 1), false},
      {Pt(0, 0), Pt(4, 2), Pt(2, 0), false},  // in the box, off the line
      {Pt(4, 2), Pt(0, 0), Pt(2, 1), true},
      {Pt(3, 3), Pt(3, 3), Pt(3, 3), true},
      {Pt(3, 3), Pt(3, 3), Pt(3, 4), false},
      {Pt(0, -5), Pt(0, 5), Pt(0, 5), true},  // vertical
      {Pt(0, -5), Pt(0, 5), Pt(0, 6), false},
      {Pt(-kSafe, -kSafe), Pt(kSafe, kSafe), Pt(0, 0), true},
      {Pt(-kSafe, -kSafe), Pt(kSafe, kSafe), Pt(1, 0), false},
  };
  for (const OnCase& c : cases) {
    EXPECT_EQ(RajtaVan(c.a, c.b, c.c), c.expected)
        << Show(c.a) << " " << Show(c.b) << " " << Show(c.c);
  }
}

TEST(RajtaVanTest, MatchesExactProjection) {
  std::mt19937_64 rng(33);
  for (int round = 0; round < 40000; round++) {
    bool big = round % 2 == 1;
    Pont a = RandomPont(rng, big);
    Pont b = RandomPont(rng, big);
    Pont c = RandomPont(rng, big);
    if (round % 5 == 0) c = (round % 10 == 0) ? a : b;
    ASSERT_EQ(RajtaVan(a, b, c), OnSegmentExact(a, b, c)) << Show(a) << Show(b) << Show(c);
    ASSERT_EQ(RajtaVan(b, a, c), OnSegmentExact(a, b, c));
  }
}

TEST(RajtaVanTest, OverflowIsFatal) {
  ExpectOverflowFatal([] {
    RajtaVan(Pt(-2147483648LL, -2147483648LL), Pt(2147483647LL, 2147483647LL),
             Pt(2147483647LL, -2147483648LL));
  });
}

// --- Distance ---------------------------------------------------------------

typedef unsigned __int128 UWide;

UWide FloorSqrt(UWide n) {
  UWide root = 0;
  UWide bit = UWide(1) << 126;
  while (bit > n) bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

int BitLength(UWide v) {
  int n = 0;
  while (v != 0) {
    v >>= 1;
    n++;
  }
  return n;
}

// The root of s rounded to a 64-bit significand (nearest; an exact tie
// cannot occur for an integer square), then to a 53-bit one (nearest, ties
// to even), done in integers.
double TwiceRoundedRoot(int64_t s) {
  if (s == 0) return 0.0;
  int bits = BitLength(UWide(s));
  int shift = 127 - bits;  // the scaled value gets 127 or 128 bits
  if (shift % 2 != 0) shift++;
  UWide scaled = UWide(s) << shift;
  UWide root = FloorSqrt(scaled);  // in [2^63, 2^64)
  if (scaled - root * root > root) root++;
  int drop = BitLength(root) - 53;
  UWide kept = root >> drop;
  UWide rest = root & ((UWide(1) << drop) - 1);
  UWide half = UWide(1) << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) kept++;
  return ldexp(static_cast<double>(static_cast<uint64_t>(kept)), drop - shift / 2);
}

struct DistanceCase {
  Pont a, b;
  double expected;
};

TEST(TavolsagTest, KnownCases) {
  const DistanceCase cases[] = {
      {Pt(0, 0), Pt(3, 4), 5.0},
      {Pt(-3, 7), Pt(-3, 7), 0.0},
      {Pt(0, 0), Pt(1, 1), 1.4142135623730951},
      {Pt(1, 1), Pt(0, 0), 1.4142135623730951},
      {Pt(10, -20), Pt(10, 5), 25.0},
      // S = 2 * 2147483646^2, without overflow.
      {Pt(-1073741823, -1073741823), Pt(1073741823, 1073741823),
       TwiceRoundedRoot(2 * 2147483646LL * 2147483646LL)},
  };
  for (const DistanceCase& c : cases) {
    EXPECT_EQ(Tavolsag(c.a, c.b), c.expected) << Show(c.a) << " " << Show(c.b);
  }
}

// Against the root rounded twice in exact integer arithmetic, over the whole
// range of |dx|, |dy| up to 2147483647; and the result is seen to differ
// from a plain double square root for some large sums, so the comparison
// does reach the cases where the path through extended precision matters.
TEST(TavolsagTest, MatchesTwiceRoundedRoot) {
  std::mt19937_64 rng(34);
  std::uniform_int_distribution<int64_t> coord(-2147483647LL, 2147483647LL);
  std::uniform_int_distribution<int64_t> tiny(-40, 40);
  int differsFromDoubleRoot = 0;
  for (int round = 0; round < 200000; round++) {
    Pont a = Pt(0, 0);
    Pont b = round % 4 == 0 ? Pt(tiny(rng), tiny(rng)) : Pt(coord(rng), coord(rng));
    if (round % 4 == 1) a = Pt(b.x < 0 ? b.x + 2147483647LL : b.x - 2147483647LL, 0);
    double got = Tavolsag(a, b);
    Wide dx = Wide(a.x) - b.x, dy = Wide(a.y) - b.y;
    int64_t s = static_cast<int64_t>(dx * dx + dy * dy);
    ASSERT_EQ(got, TwiceRoundedRoot(s)) << Show(a) << " " << Show(b);
    if (got != sqrt(static_cast<double>(s))) differsFromDoubleRoot++;
  }
  EXPECT_GT(differsFromDoubleRoot, 0);
}

TEST(TavolsagTest, LargestSumsFit) {
  // |dx| = |dy| = 2147483647: S = 2 * (2^31 - 1)^2 < 2^63.
  EXPECT_EQ(Tavolsag(Pt(-1073741824, -1073741824), Pt(1073741823, 1073741823)),
            TwiceRoundedRoot(2 * 2147483647LL * 2147483647LL));
}

TEST(TavolsagTest, OverflowIsFatal) {
  // S would be 2^63.
  ExpectOverflowFatal([] { Tavolsag(Pt(0, 0), Pt(2147483648LL, 2147483648LL)); });
  // One square alone overflows.
  ExpectOverflowFatal([] { Tavolsag(Pt(0, 0), Pt(3037000500LL, 0)); });
  // The difference overflows.
  ExpectOverflowFatal([] { Tavolsag(Pt(INT64_MIN, 0), Pt(1, 0)); });
}

}  // namespace
