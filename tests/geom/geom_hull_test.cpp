// Sorting around the least point, and the convex hull.
#include <stdint.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/geom/geom_test_support.h"

namespace {

// Point sets are 2.4 MB: they live here, never on the stack.
PontHalmaz gSet;
// Holds a second copy of an input that is only sorted, so that a test can compare the sort's first
// two points with what KonvexBurok, working on gSet, leaves in front.
PontHalmaz gCopy;

// Overwrites just the first pts.size() places; what an earlier test left behind them stays. The
// caller keeps pts within the array's capacity and passes the returned count on as the number of
// points.
int32_t Load(PontHalmaz& s, const std::vector<Pont>& pts) {
  for (size_t i = 0; i < pts.size(); i++) s[i] = pts[i];
  return static_cast<int32_t>(pts.size());
}

// Sorszam is the place in the list counted from 1, so points with equal coordinates can still be
// told apart after they have been moved.
std::vector<Pont> Numbered(const std::vector<std::pair<int64_t, int64_t>>& xy) {
  std::vector<Pont> out;
  for (size_t i = 0; i < xy.size(); i++)
    out.push_back(Pt(xy[i].first, xy[i].second, static_cast<int32_t>(i + 1)));
  return out;
}

std::string ShowSet(const PontHalmaz& s, int32_t n) {
  std::string out;
  for (int32_t i = 0; i < n; i++) out += Show(s[i]) + "#" + std::to_string(s[i].Sorszam) + " ";
  return out;
}

// The array holds the expected points, Sorszam included, in this order.
void ExpectArray(const PontHalmaz& s, const std::vector<Pont>& expected, const char* what) {
  // Compares no further than the expected list, so a hull test may name just the front of the
  // array. EXPECT rather than ASSERT lets one run report every place that differs.
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_TRUE(SameXY(s[i], expected[i]) && s[i].Sorszam == expected[i].Sorszam)
        << what << ": at " << i << " " << ShowSet(s, static_cast<int32_t>(expected.size()));
  }
}

// --- Rendez -----------------------------------------------------------------

struct SortCase {
  const char* name;
  std::vector<Pont> input;
  std::vector<Pont> expected;
};

TEST(RendezTest, KnownCases) {
  const SortCase cases[] = {
      {"no point", {}, {}},
      {"one point", {Pt(5, 5, 1)}, {Pt(5, 5, 1)}},
      {"two points", {Pt(3, 1, 1), Pt(0, 9, 2)}, {Pt(0, 9, 2), Pt(3, 1, 1)}},
      {"first of two least points is the pivot",
       {Pt(1, 1, 1), Pt(0, 0, 2), Pt(0, 0, 3)},
       {Pt(0, 0, 2), Pt(0, 0, 3), Pt(1, 1, 1)}},
      {"equal points end in heap order",
       {Pt(0, 0, 1), Pt(4, 0, 2), Pt(4, 0, 3), Pt(0, 4, 4)},
       {Pt(0, 0, 1), Pt(4, 0, 3), Pt(4, 0, 2), Pt(0, 4, 4)}},
      {"pivot is the leftmost, not the lowest",
       {Pt(0, 5, 1), Pt(0, -1, 2), Pt(3, -9, 3)},
       {Pt(0, -1, 2), Pt(3, -9, 3), Pt(0, 5, 1)}},
      {"one ray: nearer first",
       {Pt(3, 6, 1), Pt(0, 0, 2), Pt(2, 4, 3), Pt(1, 2, 4)},
       {Pt(0, 0, 2), Pt(1, 2, 4), Pt(2, 4, 3), Pt(3, 6, 1)}},
      {"straight up last",
       {Pt(0, 3, 1), Pt(2, -1, 2), Pt(0, 0, 3), Pt(1, 1, 4), Pt(0, 1, 5)},
       {Pt(0, 0, 3), Pt(2, -1, 2), Pt(1, 1, 4), Pt(0, 1, 5), Pt(0, 3, 1)}},
  };
  for (const SortCase& c : cases) {
    int32_t n = Load(gSet, c.input);
    gSet[n] = Pt(99, 99, 99);  // beyond the count: never touched
    Rendez(gSet, n);
    ExpectArray(gSet, c.expected, c.name);
    EXPECT_TRUE(SameXY(gSet[n], Pt(99, 99)) && gSet[n].Sorszam == 99) << c.name;
  }
}

TEST(RendezTest, NegativeCountLeavesArray) {
  int32_t n = Load(gSet, {Pt(5, 5, 1), Pt(0, 0, 2)});
  // The count passed is -2. Had it been taken as 2, the points would have changed places, since
  // (0,0) is the lesser.
  Rendez(gSet, -n);
  ExpectArray(gSet, {Pt(5, 5, 1), Pt(0, 0, 2)}, "negative count");
}

// "Strictly before" around a least pivot, decided with exact angles.
bool ComesBefore(const Pont& p, const Pont& a, const Pont& b) { return HalfTurnOrder(p, a, b) < 0; }

// The heap sort as the unit defines it, written out independently: a
// vector, exchanges instead of a hole, and the exact-angle comparison. Its
// tie order (which of several equal points ends where) is the defined one.
std::vector<Pont> ModelSort(std::vector<Pont> s) {
  // Needs at least one point, because s[0] is read below even when there is nothing to sort; the
  // caller skips empty sets before it gets here.
  int n = static_cast<int>(s.size());
  int p = 0;
  for (int i = 1; i < n; i++) {
    // Strict comparisons keep the earliest of several equal least points. With (0,0) at indices 1
    // and 2, p stays 1, and that copy becomes the pivot.
    if (s[i].x < s[p].x || (s[i].x == s[p].x && s[i].y < s[p].y)) p = i;
  }
  // The pivot moves to index 0 and stays there, as every later exchange works on index 1 and up.
  // That leaves a heap numbered from 1, where the children of k are 2k and 2k + 1.
  std::swap(s[0], s[p]);
  auto before = [&](int a, int b) { return ComesBefore(s[0], s[a], s[b]); };
  // Sinks s[k] within 1..m until no child comes after it, so the last point in angular order rises
  // to index 1. Ties decide the final order of equal points: of two equal children the left one is
  // taken, and a parent equal to its child stays. Changing either comparison would change the
  // expected Sorszam order.
  auto sift = [&](int k, int m) {
    for (int j = 2 * k; j <= m; j = 2 * k) {
      if (j < m && before(j, j + 1)) j++;
      if (!before(k, j)) break;
      std::swap(s[k], s[j]);
      k = j;
    }
  };
  for (int i = (n - 1) / 2; i >= 1; i--) sift(i, n - 1);
  // The heap's top goes to the end of the shrinking range. With points numbered 1 to 4 at (0,0),
  // (4,0), (4,0), (0,4), building the heap gives 1, 4, 3, 2; the exchange with i = 3 gives 1, 2,
  // 3, 4, and the one with i = 2 gives 1, 3, 2, 4. Equal points 2 and 3 have thus changed places.
  for (int i = n - 1; i >= 2; i--) {
    std::swap(s[1], s[i]);
    sift(1, i - 1);
  }
  return s;
}

std::vector<Pont> RandomPoints(std::mt19937_64& rng, int n, bool big, int64_t grid) {
  std::vector<Pont> pts;
  for (int i = 0; i < n; i++) {
    pts.push_back(RandomPont(rng, big, grid));
    // Replaces whatever number the generator set, so each point of a set has its own Sorszam; the
    // tie and permutation checks rely on that.
    pts.back().Sorszam = i + 1;
  }
  return pts;
}

// Same points, Sorszam included, as the input: only the order changes.
void ExpectPermutation(const PontHalmaz& s, const std::vector<Pont>& input) {
  std::vector<std::tuple<int64_t, int64_t, int32_t>> a, b;
  for (size_t i = 0; i < input.size(); i++) {
    a.emplace_back(input[i].x, input[i].y, input[i].Sorszam);
    b.emplace_back(s[i].x, s[i].y, s[i].Sorszam);
  }
  // With both lists sorted, equality means the same points the same number of times, so a lost
  // point or one written twice shows up.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
  ASSERT_TRUE(a == b);
}

// On many small random sets with repeated and collinear points: the pivot
// is the first least point, no later point comes strictly before an earlier
// one, and the order, ties included, is the defined heap order.
TEST(RendezTest, OrderAndTiesOnRandomSets) {
  std::mt19937_64 rng(71);
  for (int round = 0; round < 20000; round++) {
    bool big = round % 4 == 3;
    int n = static_cast<int>(rng() % 14);
    // Big rounds are odd ones, so they get grid 3, while grid 1 goes only with rounds that are not
    // big. n runs from 0 to 13, which includes the empty set and a lone pivot.
    std::vector<Pont> input = RandomPoints(rng, n, big, round % 2 == 0 ? 1 : 3);
    int32_t count = Load(gSet, input);
    Rendez(gSet, count);
    ExpectPermutation(gSet, input);
    if (n == 0) continue;
    int first = 0;
    for (int i = 1; i < n; i++) {
      if (input[i].x < input[first].x ||
          (input[i].x == input[first].x && input[i].y < input[first].y))
        first = i;
    }
    // Compares numbers, not coordinates: another copy of the least point in front would have the
    // same coordinates but would be the wrong pivot.
    ASSERT_EQ(gSet[0].Sorszam, input[first].Sorszam) << ShowSet(gSet, count);
    // Neighbours are enough, because around a least pivot the order is transitive. Starting at 1
    // leaves out the pivot, and the bound k + 1 < n makes the loop empty for one or two points.
    for (int k = 1; k + 1 < n; k++) {
      ASSERT_FALSE(ComesBefore(gSet[0], gSet[k + 1], gSet[k]))
          << "round " << round << ": " << ShowSet(gSet, count);
    }
    std::vector<Pont> model = ModelSort(input);
    for (int k = 0; k < n; k++) {
      ASSERT_EQ(gSet[k].Sorszam, model[k].Sorszam) << "round " << round << " at " << k << ": "
                                                   << ShowSet(gSet, count);
    }
  }
}

// The whole capacity: the heap's index arithmetic at its largest.
TEST(RendezTest, FullCapacity) {
  std::mt19937_64 rng(72);
  std::uniform_int_distribution<int64_t> coord(-kSafe, kSafe);
  for (int32_t i = 0; i < kPontHalmazMeret; i++) gSet[i] = Pt(coord(rng), coord(rng), i);
  Rendez(gSet, kPontHalmazMeret);
  for (int32_t i = 1; i < kPontHalmazMeret; i++) {
    // The pivot must be least by x, then by y; <= on y allows further copies of it in the set.
    ASSERT_TRUE(gSet[0].x < gSet[i].x || (gSet[0].x == gSet[i].x && gSet[0].y <= gSet[i].y));
  }
  for (int32_t k = 1; k + 1 < kPontHalmazMeret; k++) {
    ASSERT_FALSE(ComesBefore(gSet[0], gSet[k + 1], gSet[k])) << k;
  }
}

// --- KonvexBurok ------------------------------------------------------------

struct HullCase {
  const char* name;
  std::vector<Pont> input;
  int32_t expectedCount;
  // May be longer than the hull: "square and centre" expects 4 corners but lists 5 points, which
  // also fixes where the dropped centre ends up.
  std::vector<std::pair<int64_t, int64_t>> expectedPrefix;  // coordinates
};

TEST(KonvexBurokTest, KnownCases) {
  const HullCase cases[] = {
      {"no point", {}, 0, {}},
      {"one point", Numbered({{7, 7}}), 1, {{7, 7}}},
      {"two points", Numbered({{3, 1}, {0, 9}}), 2, {{0, 9}, {3, 1}}},
      {"leftmost pivot", Numbered({{0, 5}, {0, -1}, {3, -9}}), 3, {{0, -1}, {3, -9}, {0, 5}}},
      {"square and centre",
       Numbered({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}),
       4,
       {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}}},
      {"square with midpoints: the first edge's stays",
       Numbered({{4, 4}, {0, 4}, {4, 0}, {0, 0}, {2, 0}, {4, 2}, {2, 4}, {0, 2}}),
       5,
       {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}},
      {"point on the edge back to the pivot is dropped",
       Numbered({{0, 0}, {3, 0}, {0, 1}, {0, 2}}),
       3,
       {{0, 0}, {3, 0}, {0, 2}}},
      {"copy of the pivot is the second corner",
       Numbered({{0, 0}, {0, 0}, {2, 0}, {0, 2}}),
       4,
       {{0, 0}, {0, 0}, {2, 0}, {0, 2}}},
      {"three collinear", Numbered({{0, 0}, {1, 1}, {2, 2}}), 3, {{0, 0}, {1, 1}, {2, 2}}},
      {"three equal", Numbered({{5, 5}, {5, 5}, {5, 5}}), 3, {{5, 5}, {5, 5}, {5, 5}}},
      {"three clockwise", Numbered({{0, 0}, {0, 4}, {4, 0}}), 3, {{0, 0}, {4, 0}, {0, 4}}},
      {"collinear: pivot, nearest, far end",
       Numbered({{3, 6}, {0, 0}, {2, 4}, {1, 2}}),
       3,
       {{0, 0}, {1, 2}, {3, 6}}},
      {"five equal", Numbered({{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}), 3, {{1, 2}, {1, 2}, {1, 2}}},
  };
  for (const HullCase& c : cases) {
    int32_t n = Load(gSet, c.input);
    // The input is passed unsorted, since KonvexBurok does its own sorting, for one or two points
    // as well. In the case with midpoints, 8 points give 4 corners plus (2,0), the nearer point on
    // the first ray.
    EXPECT_EQ(KonvexBurok(gSet, n), c.expectedCount) << c.name;
    for (size_t i = 0; i < c.expectedPrefix.size(); i++) {
      EXPECT_TRUE(SameXY(gSet[i], Pt(c.expectedPrefix[i].first, c.expectedPrefix[i].second)))
          << c.name << ": " << ShowSet(gSet, n);
    }
    ExpectPermutation(gSet, c.input);
  }
}

// The case with numbered equal points: exchanges, not copies, leave the
// popped point behind the hull.
TEST(KonvexBurokTest, ExchangesKeepEveryPoint) {
  // Sorting alone leaves these as 1, 3, 2, 4, as the Rendez case with the same points shows. The
  // hull then drops number 2, a copy of its second corner, and number 4 takes its place.
  int32_t n = Load(gSet, {Pt(0, 0, 1), Pt(4, 0, 2), Pt(4, 0, 3), Pt(0, 4, 4)});
  EXPECT_EQ(KonvexBurok(gSet, n), 3);
  ExpectArray(gSet, {Pt(0, 0, 1), Pt(4, 0, 3), Pt(0, 4, 4), Pt(4, 0, 2)}, "numbered");
}

// The corners of the set, by brute force: a point is a corner when it lies
// in no closed triangle or segment of the other distinct points.
std::vector<Pont> ExtremePoints(const std::vector<Pont>& pts) {
  std::vector<Pont> distinct;
  for (const Pont& p : pts) {
    bool seen = false;
    for (const Pont& d : distinct) seen = seen || SameXY(d, p);
    // Copies must go first: a corner present twice would lie on a segment that starts at its own
    // copy and would wrongly count as covered.
    if (!seen) distinct.push_back(p);
  }
  std::vector<Pont> corners;
  size_t m = distinct.size();
  for (size_t i = 0; i < m; i++) {
    const Pont& p = distinct[i];
    bool covered = false;
    for (size_t a = 0; a < m && !covered; a++) {
      for (size_t b = a + 1; b < m && !covered; b++) {
        if (a == i || b == i) continue;
        if (OnSegmentExact(distinct[a], distinct[b], p)) covered = true;
        for (size_t c = b + 1; c < m && !covered; c++) {
          if (c == i) continue;
          Wide s1 = Cross(distinct[a], distinct[b], p);
          Wide s2 = Cross(distinct[b], distinct[c], p);
          Wide s3 = Cross(distinct[c], distinct[a], p);
          // For three collinear corners all the products are 0 at any point of their line, even
          // beyond the ends: (5,0) would seem covered by (0,0), (1,0), (2,0). Points truly between
          // two others are already caught by the segment test.
          if (Cross(distinct[a], distinct[b], distinct[c]) == 0) continue;
          // Both signs are accepted because a, b and c follow index order, so the triangle may run
          // either way round.
          if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) covered = true;
        }
      }
    }
    if (!covered) corners.push_back(p);
  }
  return corners;
}

TEST(KonvexBurokTest, CornersMatchBruteForceHull) {
  std::mt19937_64 rng(73);
  int withException = 0, proper = 0;
  for (int round = 0; round < 6000; round++) {
    bool big = round % 4 == 3;
    // From 3 to 10 points; the minimum of three kept points expected below holds only for sets of
    // at least three.
    int n = 3 + static_cast<int>(rng() % 8);
    std::vector<Pont> input = RandomPoints(rng, n, big, round % 3 == 0 ? 1 : 3);
    int32_t count = Load(gSet, input);
    Load(gCopy, input);
    Rendez(gCopy, count);
    int32_t h = KonvexBurok(gSet, count);
    ExpectPermutation(gSet, input);
    std::string where = "round " + std::to_string(round) + ": " + ShowSet(gSet, count);

    // The sort's first two points open the stack and stay.
    ASSERT_EQ(gSet[0].Sorszam, gCopy[0].Sorszam) << where;
    ASSERT_EQ(gSet[1].Sorszam, gCopy[1].Sorszam) << where;

    std::vector<Pont> corners = ExtremePoints(input);
    auto isCorner = [&](const Pont& p) {
      for (const Pont& c : corners) {
        if (SameXY(c, p)) return true;
      }
      return false;
    };
    // S[1] is kept even when it is a copy of the pivot or lies on the first
    // edge short of its far corner.
    bool exception = SameXY(gSet[1], gSet[0]) || !isCorner(gSet[1]);
    int32_t expected = static_cast<int32_t>(corners.size()) + (exception ? 1 : 0);
    // Five equal points have one corner, and the kept copy makes 2, yet three stay. (0,0), (1,1),
    // (2,2) have two corners, and the kept middle point makes 3.
    ASSERT_EQ(h, std::max(expected, 3)) << where;
    if (corners.size() < 3) continue;  // all points on one line: three kept

    std::vector<Pont> hull;
    for (int32_t i = 0; i < h; i++) {
      if (i == 1 && exception) {
        // An extra second point is allowed only on the first edge, between the pivot and the next
        // corner. It is left out of hull, as it would fail the strict turn test below.
        ASSERT_TRUE(OnSegmentExact(gSet[0], gSet[2], gSet[1])) << where;
        continue;
      }
      hull.push_back(gSet[i]);
    }
    (exception ? withException : proper)++;
    std::set<std::pair<int64_t, int64_t>> got, want;
    for (const Pont& p : hull) got.insert({p.x, p.y});
    for (const Pont& p : corners) want.insert({p.x, p.y});
    ASSERT_EQ(got.size(), hull.size()) << "a corner twice, " << where;
    ASSERT_TRUE(got == want) << where;
    for (size_t k = 0; k < hull.size(); k++) {
      // The indices wrap round, so the turns at the last corner and at the pivot are tested too.
      // Asking for 1 and not merely for no right turn also rules out collinear corners.
      ASSERT_EQ(Irany(hull[k], hull[(k + 1) % hull.size()], hull[(k + 2) % hull.size()]), 1)
          << "not counter-clockwise, " << where;
    }
  }
  // Guards the generator: without enough rounds of both kinds, the checks above could pass having
  // hardly tested one of them.
  EXPECT_GT(withException, 100);
  EXPECT_GT(proper, 1000);
}

TEST(SortAndHullTest, CountBeyondCapacityIsFatal) {
  ExpectFatal(201, [] { Rendez(gSet, kPontHalmazMeret + 1); });
  ExpectFatal(201, [] { KonvexBurok(gSet, kPontHalmazMeret + 1); });
}

TEST(SortAndHullTest, OverflowBeyondTheSafeRangeIsFatal) {
  ExpectOverflowFatal([] {
    // Seen from the first point, the least, the other two differ by 2^32 - 1 along one axis each.
    // The product of those differences is close to 2^64, beyond the signed 64-bit range.
    int32_t n = Load(gSet, {Pt(-2147483648LL, -2147483648LL), Pt(2147483647LL, -2147483648LL),
                            Pt(-2147483648LL, 2147483647LL)});
    Rendez(gSet, n);
  });
}

TEST(SortAndHullTest, SafeRangeLimitPasses) {
  const int64_t m = kSafe;
  // The differences reach 2m on both axes. (0,0) lies on the diagonal from the pivot and (m,0) on
  // the right side, so both are dropped and 4 of the 6 points remain.
  int32_t n = Load(gSet, Numbered({{m, m}, {-m, m}, {m, -m}, {-m, -m}, {0, 0}, {m, 0}}));
  EXPECT_EQ(KonvexBurok(gSet, n), 4);
  ExpectArray(gSet, {Pt(-m, -m, 4), Pt(m, -m, 3), Pt(m, m, 1), Pt(-m, m, 2)}, "safe range");
}

}  // namespace
