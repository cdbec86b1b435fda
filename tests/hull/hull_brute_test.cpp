// The hull check against a naive hull on thousands of seeded small tests:
// a corner is the end of an edge that has every point on its left or on
// the closed edge, O(n^3). The tools' two hulls (the exact chain and
// KonvexBurok repaired) must give the naive corners, and the check's
// verdicts of both items must be the naive ones for the right answer and
// for answers changed from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kvalor/kvalor.h"
#include "tasks/hull/hull.h"
#include "tasks/hull/hull_burok.h"
#include "tasks/hull/hull_data.h"
#include "tests/support/child_process.h"

namespace {

using hulldata::Orient;
using hulldata::Pt;
using TestData = hulldata::Test;

// The naive hull's corners as points, counter-clockwise from any corner.
std::vector<Pt> NaiveHull(const TestData& t) {
  std::vector<Pt> d;
  for (int i = 1; i <= t.n(); i++)
    if (std::find(d.begin(), d.end(), t.p[static_cast<size_t>(i)]) == d.end())
      d.push_back(t.p[static_cast<size_t>(i)]);
  if (d.size() == 1) return d;
  auto between = [](const Pt& a, const Pt& b, const Pt& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  };
  std::vector<int> next(d.size(), -1);
  for (size_t a = 0; a < d.size(); a++)
    for (size_t b = 0; b < d.size(); b++) {
      if (a == b) continue;
      bool edge = true;
      for (const Pt& p : d) {
        const int o = Orient(d[a], d[b], p);
        if (o < 0 || (o == 0 && !between(d[a], d[b], p))) edge = false;
      }
      if (edge) next[a] = static_cast<int>(b);
    }
  std::vector<Pt> hull;
  size_t start = 0;
  while (next[start] < 0) start++;
  for (size_t at = start;;) {
    hull.push_back(d[at]);
    at = static_cast<size_t>(next[at]);
    if (at == start || hull.size() > d.size()) break;
  }
  return hull;
}

std::vector<Pt> PointsOf(const TestData& t, const std::vector<int>& list) {
  std::vector<Pt> out;
  for (int i : list) out.push_back(t.p[static_cast<size_t>(i)]);
  return out;
}

// The list is the naive hull: its corners in its order, from any of them
// (two ends in either order).
bool IsHull(const std::vector<Pt>& list, const std::vector<Pt>& hull) {
  if (list.size() != hull.size()) return false;
  if (hull.size() == 2) return (list[0] == hull[0] && list[1] == hull[1]) ||
                               (list[0] == hull[1] && list[1] == hull[0]);
  for (size_t shift = 0; shift < hull.size(); shift++) {
    bool same = true;
    for (size_t i = 0; i < hull.size() && same; i++)
      same = list[i] == hull[(i + shift) % hull.size()];
    if (same) return true;
  }
  return false;
}

struct Rand {
  uint64_t s;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

std::string AnswerText(int count, const std::vector<int>& list) {
  std::string s = std::to_string(count) + "\r\n";
  for (int i : list) s += std::to_string(i) + " ";
  return s + "\r\n";
}

class HullBrute : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartTextFiles(); }
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    CloseText(InputFile);
    CloseText(OutputFile);
    RemoveTree(dir_);
  }

  // The check's results of both items for the answer.
  std::pair<int, int> Judge(const std::string& answer) {
    WriteFile(dir_ + "/answer", answer);
    CloseText(InputFile);
    CloseText(OutputFile);
    ErrorNumber = 0;
    EXPECT_EQ(PrepareOneTest((dir_ + "/test.in").c_str(), (dir_ + "/answer").c_str()),
              kOneTestReady);
    Task.ItemCount = 2;
    Task.Results[2][1] = 0;
    hull::CheckTest();
    return {Task.Results[1][1], Task.Results[2][1]};
  }

  std::string dir_;
};

// Small tests of every kind, and of a tiny grid where points repeat and
// line up all the time.
TestData SmallTest(Rand& r, uint64_t seed) {
  const int n = 1 + r.Below(11);
  TestData t;
  if (seed % 3 == 0) {
    t.p.assign(1, Pt{});
    const int w = 1 + r.Below(4);
    for (int i = 0; i < n; i++) t.p.push_back(Pt{r.Below(w + 1), r.Below(w + 1)});
    return t;
  }
  const std::vector<std::string>& kinds = hulldata::GeneratorKinds();
  EXPECT_TRUE(hulldata::Generate(seed, n, kinds[seed % kinds.size()], t));
  return t;
}

TEST_F(HullBrute, TheCheckAgreesWithTheNaiveHull) {
  int judged = 0;
  for (uint64_t seed = 1; seed <= 3000; seed++) {
    Rand r{seed * 0x9E3779B97F4A7C15ull};
    const TestData t = SmallTest(r, seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + hulldata::FormatTest(t));
    const std::vector<Pt> hull = NaiveHull(t);
    const std::vector<int> chain = hulldata::ReferenceHull(t);
    ASSERT_TRUE(IsHull(PointsOf(t, chain), hull));
    ASSERT_TRUE(IsHull(PointsOf(t, hulldata::BurokHull(t, nullptr)), hull));
    WriteFile(dir_ + "/test.in", hulldata::FormatTest(t));

    // The right answer from another corner, a corner given by a copy of it.
    std::vector<int> right = chain;
    std::rotate(right.begin(), right.begin() + r.Below(static_cast<int>(right.size())),
                right.end());
    const int k = r.Below(static_cast<int>(right.size()));
    for (int i = 1; i <= t.n(); i++)
      if (t.p[static_cast<size_t>(i)] == t.p[static_cast<size_t>(right[k])] && r.Below(2) == 0)
        right[k] = i;
    std::vector<std::vector<int>> answers = {right};
    // Changed: reversed, a corner dropped, a point put in, two exchanged,
    // a corner replaced.
    answers.push_back(std::vector<int>(right.rbegin(), right.rend()));
    if (right.size() > 1) {
      std::vector<int> a = right;
      a.erase(a.begin() + r.Below(static_cast<int>(a.size())));
      answers.push_back(a);
    }
    for (int extra = 0; extra < 2; extra++) {
      std::vector<int> a = right;
      a.insert(a.begin() + r.Below(static_cast<int>(a.size()) + 1), 1 + r.Below(t.n()));
      answers.push_back(a);
    }
    if (right.size() > 2) {
      std::vector<int> a = right;
      std::swap(a[0], a[1 + r.Below(static_cast<int>(a.size()) - 1)]);
      answers.push_back(a);
    }
    {
      std::vector<int> a = right;
      a[r.Below(static_cast<int>(a.size()))] = 1 + r.Below(t.n());
      answers.push_back(a);
    }
    for (const std::vector<int>& a : answers) {
      if (static_cast<int>(a.size()) > t.n()) continue;
      SCOPED_TRACE(AnswerText(static_cast<int>(a.size()), a));
      const std::pair<int, int> got = Judge(AnswerText(static_cast<int>(a.size()), a));
      EXPECT_EQ(got.first, a.size() == hull.size() ? 1 : 0);
      EXPECT_EQ(got.second, IsHull(PointsOf(t, a), hull) ? 1 : 0);
      judged++;
    }
    // The right list under a wrong count: the list read is then h values.
    const int wrong = static_cast<int>(right.size()) + 1;
    if (wrong <= t.n()) {
      const std::pair<int, int> got = Judge(AnswerText(wrong, right));
      EXPECT_EQ(got.first, 0);
      EXPECT_EQ(got.second, 0);
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(judged, 15000);
}

// Larger tests, where the scan's quick answers (the inner rectangle, the
// chains' slices) decide most points: the check against the exact chain of
// the tools, for the right answer and for one with a corner dropped, one
// with a point of the set put in, and one with a corner moved.
TEST_F(HullBrute, LargerTestsAgreeWithTheExactChain) {
  for (uint64_t seed = 1; seed <= 300; seed++) {
    Rand r{seed * 0xD1B54A32D192ED03ull};
    const std::vector<std::string>& kinds = hulldata::GeneratorKinds();
    const std::string kind = kinds[seed % kinds.size()];
    TestData t;
    ASSERT_TRUE(hulldata::Generate(seed, 200 + r.Below(3000), kind, t));
    SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + kind);
    const std::vector<int> chain = hulldata::ReferenceHull(t);
    const std::vector<Pt> hull = PointsOf(t, chain);
    WriteFile(dir_ + "/test.in", hulldata::FormatTest(t));
    std::vector<std::vector<int>> answers = {chain};
    if (chain.size() >= 3) {
      std::vector<int> a = chain;
      a.erase(a.begin() + r.Below(static_cast<int>(a.size())));
      answers.push_back(a);
      a = chain;
      a.insert(a.begin() + r.Below(static_cast<int>(a.size()) + 1), 1 + r.Below(t.n()));
      answers.push_back(a);
      a = chain;
      a[r.Below(static_cast<int>(a.size()))] = 1 + r.Below(t.n());
      answers.push_back(a);
    }
    for (const std::vector<int>& a : answers) {
      if (static_cast<int>(a.size()) > t.n()) continue;
      const std::pair<int, int> got = Judge(AnswerText(static_cast<int>(a.size()), a));
      EXPECT_EQ(got.first, a.size() == hull.size() ? 1 : 0);
      EXPECT_EQ(got.second, IsHull(PointsOf(t, a), hull) ? 1 : 0);
    }
    if (HasFailure()) break;
  }
}

// Large tests, where so many points are left to the chains that the scan
// makes its rectangle of each slice of the x range (more than 4096 points
// outside the inner rectangle): the check against the exact chain, and for
// a list with a corner dropped, the point named outside is the first point
// of the set, in order, that lies strictly right of one of the list's edges.
TEST_F(HullBrute, LargeTestsWhereEverySliceHasItsRectangle) {
  const char* const kinds[] = {"disc", "onedge", "random", "pivot"};
  for (uint64_t seed = 1; seed <= 8; seed++) {
    Rand r{seed * 0x94D049BB133111EBull};
    const std::string kind = kinds[seed % 4];
    TestData t;
    ASSERT_TRUE(hulldata::Generate(seed, 30000 + r.Below(30000), kind, t));
    SCOPED_TRACE("seed " + std::to_string(seed) + " kind " + kind);
    const std::vector<int> chain = hulldata::ReferenceHull(t);
    ASSERT_GE(chain.size(), 4u);
    WriteFile(dir_ + "/test.in", hulldata::FormatTest(t));
    EXPECT_EQ(Judge(AnswerText(static_cast<int>(chain.size()), chain)), std::make_pair(1, 1));

    std::vector<int> dropped = chain;
    dropped.erase(dropped.begin() + r.Below(static_cast<int>(dropped.size())));
    EXPECT_EQ(Judge(AnswerText(static_cast<int>(dropped.size()), dropped)), std::make_pair(0, 0));
    const std::vector<Pt> polygon = PointsOf(t, dropped);
    int first = 0;
    for (int i = 1; i <= t.n() && first == 0; i++)
      for (size_t k = 0; k < polygon.size() && first == 0; k++)
        if (Orient(polygon[k], polygon[(k + 1) % polygon.size()], t.p[static_cast<size_t>(i)]) < 0)
          first = i;
    ASSERT_GT(first, 0);
    EXPECT_EQ(hull::LastWitness().Kind, hull::kWitnessPointOutside);
    EXPECT_EQ(hull::LastWitness().Point, first);
    if (HasFailure()) break;
  }
}

// One point added just outside an edge of the hull of a large test, at
// the end, where the scan judges by the slices' rectangles: the hull of the
// others is then a wrong list, and the point is the one named outside. On
// a slanted edge of a disc's hull (the lattice point nearest the edge's
// middle beyond it) and one unit above the top edge of a square whose
// other points crowd its border.
TEST_F(HullBrute, APointJustOutsideIsFoundWhereTheSlicesDecide) {
  struct Case {
    const char* name;
    TestData t;
  };
  std::vector<Case> cases;
  for (uint64_t seed = 1; seed <= 4; seed++) {
    Case c{"disc", {}};
    ASSERT_TRUE(hulldata::Generate(seed, 60000, "disc", c.t));
    cases.push_back(c);
  }
  {
    Case c{"square", {}};
    c.t.p.assign(1, Pt{});
    const int64_t kSide = 1000000000;
    Rand r{7};
    for (const Pt& corner : {Pt{-kSide, -kSide}, Pt{kSide, -kSide}, Pt{kSide, kSide}, Pt{-kSide, kSide}})
      c.t.p.push_back(corner);
    // Points in a band along the border, inside the square.
    for (int i = 0; i < 40000; i++) {
      const int64_t along = -kSide + static_cast<int64_t>(r.Next() % static_cast<uint64_t>(2 * kSide + 1));
      const int64_t in = kSide - static_cast<int64_t>(r.Next() % 30000000);
      const Pt p = i % 4 == 0 ? Pt{along, in} : i % 4 == 1 ? Pt{along, -in} : i % 4 == 2 ? Pt{in, along} : Pt{-in, along};
      c.t.p.push_back(p);
    }
    cases.push_back(c);
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> chain = hulldata::ReferenceHull(c.t);
    ASSERT_GE(chain.size(), 4u);
    Pt out;
    if (std::string(c.name) == "square") {
      out = Pt{12345, 1000000001};
    } else {
      // The edge of the upper chain with the longest run of x.
      size_t best = 0;
      int64_t run = 0;
      for (size_t k = 0; k < chain.size(); k++) {
        const Pt& a = c.t.p[static_cast<size_t>(chain[k])];
        const Pt& b = c.t.p[static_cast<size_t>(chain[(k + 1) % chain.size()])];
        if (a.x - b.x > run) run = a.x - b.x, best = k;
      }
      ASSERT_GT(run, 1);
      const Pt& a = c.t.p[static_cast<size_t>(chain[best])];
      const Pt& b = c.t.p[static_cast<size_t>(chain[(best + 1) % chain.size()])];
      out.x = (a.x + b.x) / 2;
      out.y = std::max(a.y, b.y) + 1;
      while (Orient(a, b, Pt{out.x, out.y - 1}) < 0) out.y--;
    }
    c.t.p.push_back(out);
    WriteFile(dir_ + "/test.in", hulldata::FormatTest(c.t));
    EXPECT_EQ(Judge(AnswerText(static_cast<int>(chain.size()), chain)), std::make_pair(0, 0));
    EXPECT_EQ(hull::LastWitness().Kind, hull::kWitnessPointOutside);
    EXPECT_EQ(hull::LastWitness().Point, c.t.n());
    if (HasFailure()) break;
  }
}

}  // namespace
