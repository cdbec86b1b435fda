// Point in polygon.
#include <stdint.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/geom/geom_test_support.h"

namespace {

// Holds the vertex array off the stack, as every user of a point set must.
class PolygonTest : public ::testing::Test {
 protected:
  static PontHalmaz& Vertices() {
    static PontHalmaz vertices;
    return vertices;
  }
  static int32_t Load(const std::vector<Pont>& polygon) {
    for (size_t i = 0; i < polygon.size(); i++) Vertices()[i] = polygon[i];
    return static_cast<int32_t>(polygon.size());
  }
};

struct Query {
  Pont q;
  int32_t expected;
};

struct PolygonCase {
  const char* name;
  std::vector<Pont> polygon;
  std::vector<Query> queries;
};

std::vector<Pont> Reversed(std::vector<Pont> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

TEST_F(PolygonTest, KnownCases) {
  const std::vector<Pont> square = {Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(0, 4)};
  const std::vector<Query> squareQueries = {
      {Pt(2, 2), -1}, {Pt(5, 2), 1}, {Pt(2, -1), 1}, {Pt(-1, 2), 1}, {Pt(2, 5), 1},
      {Pt(2, 0), 0},  {Pt(0, 0), 0}, {Pt(2, 4), 0},  {Pt(4, 2), 0},  {Pt(0, 2), 0},
      {Pt(4, 4), 0},  {Pt(4, 0), 0}, {Pt(1, 3), -1}, {Pt(5, 4), 1},  {Pt(-1, 0), 1},
  };
  const std::vector<Pont> diamond = {Pt(2, 0), Pt(4, 2), Pt(2, 4), Pt(0, 2)};
  const std::vector<Pont> u = {Pt(0, 0), Pt(6, 0), Pt(6, 6), Pt(4, 6),
                               Pt(4, 2), Pt(2, 2), Pt(2, 6), Pt(0, 6)};
  const PolygonCase cases[] = {
      {"square", square, squareQueries},
      {"square clockwise", {Pt(0, 4), Pt(4, 4), Pt(4, 0), Pt(0, 0)}, squareQueries},
      {"diamond",
       diamond,
       {{Pt(1, 2), -1}, {Pt(2, 1), -1}, {Pt(0, 3), 1}, {Pt(5, 2), 1}, {Pt(3, 3), 0},
        {Pt(2, 0), 0}, {Pt(0, 2), 0}, {Pt(4, 4), 1}, {Pt(-1, 2), 1}}},
      {"diamond clockwise", Reversed(diamond), {{Pt(1, 2), -1}, {Pt(0, 3), 1}, {Pt(1, 1), 0}}},
      {"U shape",
       u,
       {{Pt(3, 4), 1}, {Pt(1, 4), -1}, {Pt(5, 4), -1}, {Pt(3, 2), 0}, {Pt(4, 4), 0},
        {Pt(3, 6), 1}, {Pt(3, 1), -1}, {Pt(3, 7), 1}, {Pt(2, 6), 0}}},
      {"U shape clockwise", Reversed(u), {{Pt(3, 4), 1}, {Pt(1, 4), -1}, {Pt(3, 2), 0}}},
      {"repeated vertices",
       {Pt(0, 0), Pt(0, 0), Pt(4, 0), Pt(4, 4), Pt(4, 4), Pt(4, 4), Pt(0, 4)},
       {{Pt(2, 2), -1}, {Pt(4, 4), 0}, {Pt(5, 5), 1}, {Pt(0, 0), 0}}},
      {"no vertex", {}, {{Pt(0, 0), 1}, {Pt(-7, 3), 1}}},
      {"one vertex", {Pt(3, 3)}, {{Pt(3, 3), 0}, {Pt(3, 4), 1}, {Pt(3, 2), 1}}},
      {"two vertices",
       {Pt(0, 0), Pt(4, 2)},
       {{Pt(2, 1), 0}, {Pt(4, 2), 0}, {Pt(0, 0), 0}, {Pt(6, 3), 1}, {Pt(2, 2), 1}, {Pt(2, 0), 1}}},
  };
  for (const PolygonCase& c : cases) {
    int32_t n = Load(c.polygon);
    for (const Query& query : c.queries) {
      EXPECT_EQ(SokszogHelyzet(Vertices(), n, query.q), query.expected)
          << c.name << " at " << Show(query.q);
    }
  }
}

TEST_F(PolygonTest, NegativeCountIsEmpty) {
  Load({Pt(0, 0), Pt(4, 0), Pt(4, 4)});
  EXPECT_EQ(SokszogHelyzet(Vertices(), -3, Pt(0, 0)), 1);
}

TEST_F(PolygonTest, VertexArrayIsNotChanged) {
  int32_t n = Load({Pt(0, 0, 10), Pt(4, 0, 11), Pt(4, 4, 12), Pt(0, 4, 13)});
  SokszogHelyzet(Vertices(), n, Pt(2, 2));
  SokszogHelyzet(Vertices(), n, Pt(9, 9));
  EXPECT_TRUE(SameXY(Vertices()[0], Pt(0, 0)) && Vertices()[0].Sorszam == 10);
  EXPECT_TRUE(SameXY(Vertices()[3], Pt(0, 4)) && Vertices()[3].Sorszam == 13);
}

// Exact reference: on an edge by cross and dot products; otherwise the
// winding number, with the half-open rule for edges through q's level.
int32_t LocateByWinding(const std::vector<Pont>& poly, const Pont& q) {
  size_t n = poly.size();
  for (size_t i = 0; i < n; i++) {
    if (OnSegmentExact(poly[i], poly[(i + 1) % n], q)) return 0;
  }
  int winding = 0;
  for (size_t i = 0; i < n; i++) {
    const Pont& a = poly[i];
    const Pont& b = poly[(i + 1) % n];
    if (a.y <= q.y && b.y > q.y && Cross(a, b, q) > 0) winding++;
    if (a.y > q.y && b.y <= q.y && Cross(a, b, q) < 0) winding--;
  }
  return winding != 0 ? -1 : 1;
}

// A random simple polygon, usually not convex: points of a small grid taken
// around a centre in angular order, one per direction, kept only when every
// turn around the centre is less than a half-turn (then no two edges meet
// except neighbours at their common vertex).
std::vector<Pont> RandomStarPolygon(std::mt19937_64& rng, int64_t grid) {
  std::uniform_int_distribution<int64_t> coord(-grid, grid);
  std::uniform_int_distribution<int> count(3, 12);
  for (;;) {
    Pont centre = Pt(0, 0);
    std::vector<Pont> pts;
    int want = count(rng);
    for (int k = 0; k < want; k++) {
      Pont p = Pt(coord(rng), coord(rng));
      if (SameXY(p, centre)) continue;
      pts.push_back(p);
    }
    // Angular order around the centre, by half-plane then cross product.
    auto upper = [&](const Pont& p) { return p.y > 0 || (p.y == 0 && p.x > 0); };
    std::sort(pts.begin(), pts.end(), [&](const Pont& a, const Pont& b) {
      if (upper(a) != upper(b)) return upper(a);
      return Cross(centre, a, b) > 0;
    });
    std::vector<Pont> poly;
    for (const Pont& p : pts) {
      // One point per direction.
      if (!poly.empty() && Cross(centre, poly.back(), p) == 0 && upper(poly.back()) == upper(p))
        continue;
      poly.push_back(p);
    }
    if (poly.size() < 3) continue;
    bool simple = true;
    for (size_t i = 0; i < poly.size(); i++) {
      if (Cross(centre, poly[i], poly[(i + 1) % poly.size()]) <= 0) simple = false;
    }
    if (simple) return poly;
  }
}

std::vector<Pont> Transformed(const std::vector<Pont>& v, int64_t scale, int64_t dx, int64_t dy) {
  std::vector<Pont> out;
  for (const Pont& p : v) out.push_back(Pt(p.x * scale + dx, p.y * scale + dy));
  return out;
}

// Against the winding number, on random simple polygons listed both ways
// round, some with a vertex repeated in place, at every grid point around them; then
// the same shapes moved to the edge of the safe range.
TEST_F(PolygonTest, MatchesWindingNumberOnRandomSimplePolygons) {
  std::mt19937_64 rng(51);
  int inside = 0, border = 0, outside = 0;
  for (int round = 0; round < 600; round++) {
    const int64_t grid = 4;
    std::vector<Pont> poly = RandomStarPolygon(rng, grid);
    if (round % 3 == 0) {
      size_t k = rng() % poly.size();
      poly.insert(poly.begin() + static_cast<long>(k), poly[k]);  // a zero-length edge
    }
    if (round % 2 == 1) poly = Reversed(poly);
    // Scale by 2 so that edge midpoints are grid points too, and move the
    // shape to a random corner of the safe range now and then.
    int64_t scale = 2, dx = 0, dy = 0;
    if (round % 4 == 3) {
      const int64_t reach = (grid + 1) * scale;
      dx = (rng() & 1) != 0 ? 1518500248 - reach : -1518500248 + reach;
      dy = (rng() & 1) != 0 ? 1518500248 - reach : -1518500248 + reach;
    }
    std::vector<Pont> placed = Transformed(poly, scale, dx, dy);
    int32_t n = Load(placed);
    for (int64_t y = -(grid + 1) * scale; y <= (grid + 1) * scale; y++) {
      for (int64_t x = -(grid + 1) * scale; x <= (grid + 1) * scale; x++) {
        Pont q = Pt(x + dx, y + dy);
        int32_t expected = LocateByWinding(placed, q);
        (expected < 0 ? inside : expected == 0 ? border : outside)++;
        ASSERT_EQ(SokszogHelyzet(Vertices(), n, q), expected)
            << "round " << round << " q " << Show(q) << " first vertex " << Show(placed[0]);
      }
    }
  }
  EXPECT_GT(inside, 1000);
  EXPECT_GT(border, 1000);
  EXPECT_GT(outside, 1000);
}

TEST_F(PolygonTest, SafeRangeLimitPasses) {
  const int64_t m = 1518500248;
  int32_t n = Load({Pt(-m, -m), Pt(m, -m), Pt(m, m), Pt(-m, m)});
  EXPECT_EQ(SokszogHelyzet(Vertices(), n, Pt(0, 0)), -1);
  EXPECT_EQ(SokszogHelyzet(Vertices(), n, Pt(m, 0)), 0);
  EXPECT_EQ(SokszogHelyzet(Vertices(), n, Pt(-m, m)), 0);
  EXPECT_EQ(SokszogHelyzet(Vertices(), n, Pt(m - 1, m - 1)), -1);
}

// The far point's coordinate, one left of the leftmost vertex, is checked.
TEST_F(PolygonTest, FarPointOverflowIsFatal) {
  int32_t n = Load({Pt(INT64_MIN, 0), Pt(INT64_MIN, 2), Pt(INT64_MIN, 4)});
  ExpectOverflowFatal([n] { SokszogHelyzet(Vertices(), n, Pt(INT64_MIN, 3)); });
}

// The second pair of signs is formed only for an edge whose line separates
// the far point from q. With q far to the left, both quadrilaterals give
// signs against the line through the far point and q that overflow; in the
// first no edge line separates them and the answer comes back, in the
// second the edge (0,2)-(-1,1) does, and the run ends.
TEST_F(PolygonTest, SecondPairOnlyForSeparatingEdges) {
  const int64_t k = (int64_t(1) << 62) - 10;
  int32_t n = Load({Pt(0, -1), Pt(1, 0), Pt(0, 2), Pt(-1, 0)});
  ExpectNoFatal([n, k] {
    if (SokszogHelyzet(Vertices(), n, Pt(-k, 0)) != 1) _exit(3);
  });
  Load({Pt(0, -1), Pt(1, 0), Pt(0, 2), Pt(-1, 1)});
  ExpectOverflowFatal([n, k] { SokszogHelyzet(Vertices(), n, Pt(-k, 0)); });
}

// A count beyond the capacity would read past the vertex array.
TEST_F(PolygonTest, CountBeyondCapacityIsFatal) {
  ExpectFatal(201, [] { SokszogHelyzet(Vertices(), kPontHalmazMeret + 1, Pt(0, 0)); });
}

}  // namespace
