// Angular order: the nearness test and the two three-way comparisons.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "tests/geom/geom_test_support.h"

namespace {

const Pont P0 = Pt(0, 0);

struct NearCase {
  Pont a, b;
  bool expected;
};

TEST(KozelebbTest, KnownCases) {
  const NearCase cases[] = {
      {Pt(1, 1), Pt(2, 2), true},
      {Pt(2, 2), Pt(1, 1), false},
      {Pt(0, 1), Pt(0, 3), true},  // equal x differences: y decides
      {Pt(0, 3), Pt(0, 1), false},
      {Pt(3, 0), Pt(5, 0), true},
      {Pt(-3, 0), Pt(-5, 0), true},  // magnitudes, not signed values
      {Pt(-5, 0), Pt(-3, 0), false},
      {Pt(1, 5), Pt(2, 0), true},  // not on one ray: both orders are true
      {Pt(2, 0), Pt(1, 5), true},
      {Pt(4, 4), Pt(4, 4), false},
      {Pt(-7, 2), Pt(-7, 2), false},
      {Pt(4611686018427387903LL, 0), Pt(-4611686018427387903LL, 1), true},
  };
  for (const NearCase& c : cases) {
    EXPECT_EQ(Kozelebb(P0, c.a, c.b), c.expected) << Show(c.a) << " " << Show(c.b);
  }
  EXPECT_TRUE(Kozelebb(Pt(10, 10), Pt(11, 12), Pt(12, 14)));
}

TEST(KozelebbTest, OverflowIsFatal) {
  ExpectOverflowFatal([] { Kozelebb(Pt(1, 0), Pt(INT64_MIN, 0), Pt(0, 0)); });
  ExpectOverflowFatal([] { Kozelebb(P0, Pt(INT64_MIN, 0), Pt(0, 0)); });  // |INT64_MIN|
}

struct CompareCase {
  Pont a, b;
  int32_t expected;
};

TEST(SzogHasonlitTest, KnownCases) {
  const CompareCase cases[] = {
      {Pt(1, -1), Pt(1, 1), -1},
      {Pt(1, 1), Pt(1, -1), 1},
      {Pt(1, 1), Pt(2, 2), -1},  // one ray: the nearer first
      {Pt(2, 2), Pt(1, 1), 1},
      {Pt(0, 5), Pt(3, 0), 1},  // straight up comes last
      {Pt(3, 0), Pt(0, 5), -1},
      {Pt(0, 2), Pt(0, 5), -1},
      {Pt(0, 0), Pt(3, 4), -1},  // the pivot's copy first
      {Pt(3, 4), Pt(0, 0), 1},
      {Pt(3, 4, 1), Pt(3, 4, 2), 0},
      {Pt(0, 0, 1), Pt(0, 0, 2), 0},
      {Pt(1, -1000), Pt(1000, -999), -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(SzogHasonlit(P0, c.a, c.b), c.expected) << Show(c.a) << " " << Show(c.b);
  }
}

// Around a pivot with points on all sides there is no order: each of three
// points comes before the next, cyclically.
TEST(SzogHasonlitTest, NoOrderAroundAnInnerPivot) {
  EXPECT_EQ(SzogHasonlit(P0, Pt(1, 0), Pt(-1, 1)), -1);
  EXPECT_EQ(SzogHasonlit(P0, Pt(-1, 1), Pt(-1, -1)), -1);
  EXPECT_EQ(SzogHasonlit(P0, Pt(-1, -1), Pt(1, 0)), -1);
}

TEST(TeljesSzogHasonlitTest, KnownCases) {
  const CompareCase cases[] = {
      {Pt(1, 0), Pt(-1, 0), 1},
      {Pt(-1, 0), Pt(1, 0), -1},
      {Pt(0, -1), Pt(0, 1), -1},
      {Pt(0, 1), Pt(0, -1), 1},
      {Pt(2, 0), Pt(1, 0), 1},  // one ray: the nearer first
      {Pt(1, 0), Pt(2, 0), -1},
      {Pt(-2, 0), Pt(-1, 0), 1},
      {Pt(0, 0), Pt(5, -3), -1},  // the pivot's copy first
      {Pt(0, 0), Pt(-5, 0), -1},
      {Pt(0, 0), Pt(0, 7), -1},
      {Pt(5, 5, 1), Pt(5, 5, 2), 0},
      {Pt(0, 0, 1), Pt(0, 0, 2), 0},
      {Pt(-1, 1), Pt(-1, 0), 1},  // upper left is last, the left ray first
      {Pt(1, -1), Pt(1, 1), -1},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(TeljesSzogHasonlit(P0, c.a, c.b), c.expected) << Show(c.a) << " " << Show(c.b);
  }
}

// The open case settled here: B at the pivot, A elsewhere, gives 1 from
// every side, so that the pivot's copy comes first in both directions.
TEST(TeljesSzogHasonlitTest, PivotAsSecondArgumentComesFirst) {
  const Pont others[] = {Pt(-1, 0), Pt(-3, -3), Pt(0, -1), Pt(2, -1), Pt(1, 0),
                         Pt(4, 4),  Pt(0, 2),   Pt(-1, 1)};
  for (const Pont& a : others) {
    EXPECT_EQ(TeljesSzogHasonlit(P0, a, P0), 1) << Show(a);
    EXPECT_EQ(TeljesSzogHasonlit(P0, P0, a), -1) << Show(a);
  }
}

TEST(TeljesSzogHasonlitTest, SortsTheFullTurn) {
  std::vector<Pont> pts = {Pt(-1, 0), Pt(-1, -1), Pt(0, -1), Pt(1, -1), Pt(1, 0), Pt(1, 1),
                           Pt(0, 1),  Pt(-1, 1),  Pt(2, 0),  Pt(-2, 0), Pt(0, -2)};
  std::reverse(pts.begin(), pts.end());
  std::sort(pts.begin(), pts.end(),
            [](const Pont& a, const Pont& b) { return TeljesSzogHasonlit(P0, a, b) < 0; });
  const Pont expected[] = {Pt(-1, 0), Pt(-2, 0), Pt(-1, -1), Pt(0, -1), Pt(0, -2), Pt(1, -1),
                           Pt(1, 0),  Pt(2, 0),  Pt(1, 1),   Pt(0, 1),  Pt(-1, 1)};
  ASSERT_EQ(pts.size(), std::size(expected));
  for (size_t i = 0; i < pts.size(); i++) {
    EXPECT_TRUE(SameXY(pts[i], expected[i])) << i << ": " << Show(pts[i]);
  }
}

// Reference order over the full turn: the pivot's copy, then by the angle
// from the left ray counter-clockwise (the lower half with the left ray
// before the upper half with the right ray), then nearer first.
int32_t FullTurnReference(const Pont& p, const Pont& a, const Pont& b) {
  auto half = [&](const Pont& v) { return (v.y < p.y || (v.y == p.y && v.x < p.x)) ? 0 : 1; };
  if (!SameXY(a, b) && !SameXY(a, p) && !SameXY(b, p) && half(a) != half(b))
    return half(a) < half(b) ? -1 : 1;
  return HalfTurnOrder(p, a, b);
}

TEST(TeljesSzogHasonlitTest, MatchesReferenceOrder) {
  std::mt19937_64 rng(61);
  for (int round = 0; round < 60000; round++) {
    bool big = round % 3 == 2;
    Pont p = RandomPont(rng, big);
    Pont a = RandomPont(rng, big);
    Pont b = RandomPont(rng, big);
    if (big) {
      // Keep the three within one corner of the safe range, so that the
      // directions between them are all represented.
      a = Pt(p.x + (a.x - p.x) % 5, p.y + (a.y - p.y) % 5);
      b = Pt(p.x + (b.x - p.x) % 5, p.y + (b.y - p.y) % 5);
      if (llabs(a.x) > kSafe || llabs(a.y) > kSafe || llabs(b.x) > kSafe ||
          llabs(b.y) > kSafe)
        continue;
    }
    ASSERT_EQ(TeljesSzogHasonlit(p, a, b), FullTurnReference(p, a, b))
        << Show(p) << " " << Show(a) << " " << Show(b);
  }
}

// With the pivot the least point of the three, SzogHasonlit is the
// reference order; it is then also antisymmetric.
TEST(SzogHasonlitTest, MatchesReferenceOrderAroundLeastPivot) {
  std::mt19937_64 rng(62);
  int checked = 0;
  for (int round = 0; round < 80000; round++) {
    bool big = round % 3 == 2;
    Pont p = RandomPont(rng, big);
    Pont a = RandomPont(rng, big);
    Pont b = RandomPont(rng, big);
    auto least = [&](const Pont& v) { return v.x > p.x || (v.x == p.x && v.y >= p.y); };
    if (!least(a) || !least(b)) continue;
    checked++;
    int32_t r = SzogHasonlit(p, a, b);
    ASSERT_EQ(r, HalfTurnOrder(p, a, b)) << Show(p) << " " << Show(a) << " " << Show(b);
    ASSERT_EQ(SzogHasonlit(p, b, a), -r);
  }
  EXPECT_GT(checked, 10000);
}

TEST(AngleOverflowTest, BeyondTheSafeRangeIsFatal) {
  const Pont lo = Pt(-2147483648LL, -2147483648LL);
  ExpectOverflowFatal(
      [lo] { SzogHasonlit(lo, Pt(2147483647LL, -2147483648LL), Pt(-2147483648LL, 2147483647LL)); });
  ExpectOverflowFatal([lo] {
    TeljesSzogHasonlit(lo, Pt(2147483647LL, -2147483648LL), Pt(-2147483648LL, 2147483647LL));
  });
}

TEST(AngleOverflowTest, SafeRangeLimitPasses) {
  const Pont lo = Pt(-kSafe, -kSafe);
  EXPECT_EQ(SzogHasonlit(lo, Pt(kSafe, -kSafe), Pt(-kSafe, kSafe)), -1);
  EXPECT_EQ(TeljesSzogHasonlit(lo, Pt(kSafe, -kSafe), Pt(-kSafe, kSafe)), -1);
  EXPECT_EQ(TeljesSzogHasonlit(Pt(kSafe, kSafe), Pt(-kSafe, kSafe), Pt(kSafe, -kSafe)), -1);
}

}  // namespace
