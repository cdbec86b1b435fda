// The simple-polygon rule of the point-in-polygon task: the pair test of two
// sides, the sweep's verdicts on a table of polygons, and the sweep held
// against the test of all pairs on thousands of seeded small polygons, most
// of them not simple (vertices on a small grid meet, touch and overlap in
// every way), and against the tools' own brute force.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tasks/polygon/polygon.h"
#include "tasks/polygon/polygon_data.h"

namespace {

PontHalmaz gP;

int32_t Load(const std::vector<std::pair<int64_t, int64_t>>& vertices) {
  int32_t k = 0;
  for (const auto& v : vertices) {
    gP[k].x = v.first;
    gP[k].y = v.second;
    gP[k].Sorszam = k + 1;
    k++;
  }
  return k;
}

int32_t Load(const poly::Test& t) {
  for (int k = 1; k <= t.n(); k++) {
    gP[k - 1].x = t.p[k].x;
    gP[k - 1].y = t.p[k].y;
    gP[k - 1].Sorszam = k;
  }
  return t.n();
}

std::string Name(SimpleFault f) {
  switch (f) {
    case kSimpleSound: return "sound";
    case kSimpleRepeatedVertex: return "repeated vertex";
    case kSimpleDoublesBack: return "doubles back";
    case kSimpleSidesMeet: return "sides meet";
  }
  return "?";
}

// The rule by every pair: the consecutive vertices, then all pairs of sides.
bool AllPairsSound(int32_t n) {
  for (int32_t k = 0; k < n; k++)
    if (gP[k].x == gP[(k + 1) % n].x && gP[k].y == gP[(k + 1) % n].y) return false;
  for (int32_t i = 1; i <= n; i++)
    for (int32_t j = i + 1; j <= n; j++)
      if (SidesBreakRule(gP, n, i, j)) return false;
  return true;
}

// A verdict names what is really there.
void ExpectNamedFaultHolds(int32_t n, const SimpleVerdict& v, const std::string& what) {
  if (v.Fault == kSimpleRepeatedVertex) {
    ASSERT_GE(v.First, 1) << what;
    ASSERT_LE(v.First, n) << what;
    const Pont& a = gP[v.First - 1];
    const Pont& b = gP[v.First % n];
    EXPECT_TRUE(a.x == b.x && a.y == b.y) << what;
    return;
  }
  ASSERT_GE(v.First, 1) << what;
  ASSERT_LE(v.Second, n) << what;
  EXPECT_NE(v.First, v.Second) << what;
  EXPECT_TRUE(SidesBreakRule(gP, n, v.First, v.Second)) << what;
  const bool neighbours = v.Second == v.First % n + 1;
  EXPECT_EQ(neighbours, v.Fault == kSimpleDoublesBack) << what;
}

TEST(SidesBreakRule, NeighboursAndOthers) {
  struct Row {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> polygon;
    int32_t i, j;
    bool breaks;
  };
  const std::vector<Row> rows = {
      {"neighbours at a corner", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1, 2, false},
      {"neighbours n and 1", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4, 1, false},
      {"opposite sides of a square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1, 3, false},
      {"neighbours running straight on", {{0, 0}, {2, 0}, {4, 0}, {4, 4}}, 1, 2, false},
      {"a spike back along the side", {{0, 0}, {4, 0}, {2, 0}, {2, 3}}, 1, 2, true},
      {"a spike back past the start", {{0, 0}, {4, 0}, {-1, 0}, {2, 3}}, 1, 2, true},
      {"a spike back to the start", {{0, 0}, {4, 0}, {0, 0}, {2, 3}}, 1, 2, true},
      {"a bow tie's crossing sides", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 1, 3, true},
      {"a vertex on another side", {{0, 0}, {6, 0}, {6, 6}, {3, 0}, {0, 6}}, 1, 3, true},
      {"a side ending on the vertex's other side", {{0, 0}, {6, 0}, {6, 6}, {3, 0}, {0, 6}}, 1,
       4, true},
      {"collinear sides with a gap", {{0, 0}, {2, 0}, {2, 2}, {6, 2}, {6, 0}, {4, 0}, {4, -3}},
       1, 5, false},
      {"collinear sides overlapping", {{0, 0}, {6, 0}, {6, 2}, {5, 2}, {5, 0}, {2, 0}, {2, -3}},
       1, 5, true},
      {"sides that would meet if extended", {{0, 0}, {4, 0}, {4, 1}, {2, 3}, {2, 1}}, 1, 4,
       false},
  };
  for (const Row& r : rows) {
    const int32_t n = Load(r.polygon);
    EXPECT_EQ(SidesBreakRule(gP, n, r.i, r.j), r.breaks) << r.name;
    EXPECT_EQ(SidesBreakRule(gP, n, r.j, r.i), r.breaks) << r.name << " (exchanged)";
  }
}

TEST(CheckSimplePolygon, NamesTheFault) {
  struct Row {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> polygon;
    SimpleFault fault;
    // The pairs the sweep may name (any pair at fault); {First, 0} for a
    // repeated vertex.
    std::vector<std::pair<int32_t, int32_t>> named;
  };
  const std::vector<Row> rows = {
      {"a square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, kSimpleSound, {}},
      {"the square clockwise", {{0, 4}, {4, 4}, {4, 0}, {0, 0}}, kSimpleSound, {}},
      {"collinear vertices on a side", {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, kSimpleSound, {}},
      {"the U shape", {{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}},
       kSimpleSound, {}},
      {"a diamond", {{2, 0}, {4, 2}, {2, 4}, {0, 2}}, kSimpleSound, {}},
      {"vertical sides side by side", {{0, 0}, {1, 0}, {1, 5}, {2, 5}, {2, 0}, {3, 0}, {3, 6},
                                       {0, 6}}, kSimpleSound, {}},
      {"a repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, kSimpleRepeatedVertex, {{2, 0}}},
      {"the last vertex repeating the first", {{0, 0}, {1, 0}, {0, 1}, {0, 0}},
       kSimpleRepeatedVertex, {{4, 0}}},
      {"a spike doubling back", {{0, 0}, {4, 0}, {2, 0}, {2, 3}}, kSimpleDoublesBack, {{1, 2}}},
      {"three vertices on a line", {{0, 0}, {1, 0}, {2, 0}}, kSimpleDoublesBack, {{2, 3}}},
      {"a spike back along the side before", {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 6}},
       kSimpleDoublesBack, {{4, 5}}},
      {"a spike at the first vertex", {{0, 6}, {0, 0}, {4, 0}, {4, 4}, {0, 4}},
       kSimpleDoublesBack, {{5, 1}}},
      {"a bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, kSimpleSidesMeet, {{1, 3}}},
      {"a vertex touching a side", {{0, 0}, {6, 0}, {6, 6}, {3, 0}, {0, 6}}, kSimpleSidesMeet,
       {{1, 3}, {1, 4}}},
      {"a figure of eight through one vertex", {{0, 0}, {2, 2}, {4, 0}, {4, 4}, {2, 2}, {0, 4}},
       kSimpleSidesMeet, {{1, 4}, {1, 5}, {2, 4}, {2, 5}}},
      {"collinear sides overlapping", {{0, 0}, {6, 0}, {6, 2}, {5, 2}, {5, 0}, {2, 0}, {2, -3}},
       kSimpleSidesMeet, {{1, 4}, {1, 5}, {1, 6}}},
      {"a side crossing from below", {{0, 0}, {4, 0}, {4, 4}, {2, -1}}, kSimpleSidesMeet, {{1, 3}}},
      {"a vertical side crossing a horizontal one", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, -2},
                                                     {0, -2}}, kSimpleSidesMeet, {{1, 4}}},
  };
  for (const Row& r : rows) {
    const int32_t n = Load(r.polygon);
    const SimpleVerdict v = CheckSimplePolygon(gP, n);
    EXPECT_EQ(Name(v.Fault), Name(r.fault)) << r.name;
    if (r.fault == kSimpleSound) continue;
    bool listed = false;
    for (const auto& pair : r.named) listed = listed || (pair.first == v.First && pair.second == v.Second);
    EXPECT_TRUE(listed) << r.name << ": named " << v.First << " and " << v.Second;
    ExpectNamedFaultHolds(n, v, r.name);
  }
}

// splitmix64, for the seeded polygons of the agreement.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t Below(int64_t bound) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(bound)); }
};

// One agreement: the sweep, all pairs and the tools' brute force give the
// same answer, and a refusal names a true fault.
void ExpectAgreement(int32_t n, const std::string& what, int& simple, int& not_simple) {
  const SimpleVerdict v = CheckSimplePolygon(gP, n);
  const bool all = AllPairsSound(n);
  poly::Test t;
  t.p.assign(1, poly::Pt{});
  for (int32_t k = 0; k < n; k++) t.p.push_back(poly::Pt{gP[k].x, gP[k].y});
  ASSERT_EQ(v.Fault == kSimpleSound, all) << what << ": the sweep says " << Name(v.Fault);
  ASSERT_EQ(poly::IsSimpleBrute(t), all) << what;
  if (all) {
    simple++;
  } else {
    not_simple++;
    ExpectNamedFaultHolds(n, v, what);
  }
}

std::string Describe(int32_t n) {
  std::string s;
  for (int32_t k = 0; k < n; k++)
    s += "(" + std::to_string(gP[k].x) + "," + std::to_string(gP[k].y) + ")";
  return s;
}

TEST(CheckSimplePolygon, AgreesWithAllPairsOnSmallGridPolygons) {
  Random r{20270104};
  int simple = 0, not_simple = 0;
  for (int round = 0; round < 50000; round++) {
    const int32_t n = 3 + static_cast<int32_t>(r.Below(10));
    const int64_t grid = 2 + r.Below(5);
    for (int32_t k = 0; k < n; k++) {
      gP[k].x = r.Below(grid);
      gP[k].y = r.Below(grid);
      gP[k].Sorszam = k + 1;
    }
    ExpectAgreement(n, Describe(n), simple, not_simple);
    if (HasFatalFailure()) return;
  }
  // Both answers are met often enough for the agreement to mean something.
  EXPECT_GT(simple, 500);
  EXPECT_GT(not_simple, 5000);
}

// The generator's polygons, and the same with one vertex moved onto
// another vertex, onto a side's lattice point or next to a vertex: simple
// ones and ones at fault by a hair.
TEST(CheckSimplePolygon, AgreesWithAllPairsOnGeneratedPolygonsAndNearMisses) {
  Random r{7};
  int simple = 0, not_simple = 0;
  const std::vector<std::string>& kinds = poly::GeneratorKinds();
  for (int round = 0; round < 4000; round++) {
    poly::Test t;
    const int n = 3 + static_cast<int>(r.Below(30));
    ASSERT_TRUE(poly::Generate(r.Next(), n, kinds[r.Below(kinds.size())], t));
    const int32_t m = Load(t);
    ASSERT_EQ(CheckSimplePolygon(gP, m).Fault, kSimpleSound) << Describe(m);
    simple++;
    const int32_t moved = static_cast<int32_t>(r.Below(m));
    const int32_t other = static_cast<int32_t>(r.Below(m));
    const int how = static_cast<int>(r.Below(3));
    if (how == 0) {
      gP[moved].x = gP[other].x;
      gP[moved].y = gP[other].y;
    } else if (how == 1) {
      const Pont& a = gP[other];
      const Pont& b = gP[(other + 1) % m];
      gP[moved].x = a.x + (b.x - a.x) / 2;
      gP[moved].y = a.y + (b.y - a.y) / 2;
    } else {
      gP[moved].x = gP[other].x + r.Below(3) - 1;
      gP[moved].y = gP[other].y + r.Below(3) - 1;
    }
    ExpectAgreement(m, Describe(m), simple, not_simple);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(not_simple, 1000);
}

// At the framework's bound: a generated polygon of 100 000 vertices is
// simple, and the same with one vertex pulled across the polygon is not.
TEST(CheckSimplePolygon, LargePolygons) {
  for (const char* kind : {"random", "grid", "collinear", "spikes"}) {
    poly::Test t;
    ASSERT_TRUE(poly::Generate(3, 100000, kind, t));
    const int32_t n = Load(t);
    EXPECT_EQ(CheckSimplePolygon(gP, n).Fault, kSimpleSound) << kind;
    // Vertex 50000 moved to vertex 1's place: its two sides now cross or
    // touch the polygon near vertex 1.
    gP[49999].x = gP[0].x;
    gP[49999].y = gP[0].y;
    const SimpleVerdict v = CheckSimplePolygon(gP, n);
    EXPECT_EQ(Name(v.Fault), Name(kSimpleSidesMeet)) << kind;
    ExpectNamedFaultHolds(n, v, kind);
  }
}

}  // namespace
