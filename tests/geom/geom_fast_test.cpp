// The unchecked orientation against a prepared line, and the triangle test
// built on it, held against the checked Irany: the same signs wherever the
// line is prepared as NoOverflow, and NoOverflow exactly where no checked step can
// leave the 64-bit range for any point of the box. Random and extreme
// coordinates, and each step of the checked form on both sides of its
// bound. Written without 128-bit integers, so that the 32-bit build runs
// it too.
#include <gtest/gtest.h>
#include <stdint.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geom/geom.h"
#include "tests/support/child_process.h"
#include "tests/textio/textio_test_support.h"

namespace {

Pont P(int64_t x, int64_t y) {
  Pont p;
  p.x = x;
  p.y = y;
  p.Sorszam = 0;
  return p;
}

std::string Show(const Pont& p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

BoundingBox Box(int64_t minX, int64_t maxX, int64_t minY, int64_t maxY) {
  BoundingBox d;
  d.MinX = minX;
  d.MaxX = maxX;
  d.MinY = minY;
  d.MaxY = maxY;
  return d;
}

// Whether Irany(p1, p2, p3) ends the run with 215: its checked steps, one
// after the other, each held against the range exactly.
bool Overflows(const Pont& p1, const Pont& p2, const Pont& p3) {
  int64_t dx, u, l, dy, v, r, d;
  return __builtin_sub_overflow(p2.x, p1.x, &dx) || __builtin_sub_overflow(p3.y, p1.y, &u) ||
         __builtin_mul_overflow(dx, u, &l) || __builtin_sub_overflow(p2.y, p1.y, &dy) ||
         __builtin_sub_overflow(p3.x, p1.x, &v) || __builtin_mul_overflow(dy, v, &r) ||
         __builtin_sub_overflow(l, r, &d);
}

// Some point of the box makes the checked call overflow. The steps are
// monotone or affine in the point, so the corners tell.
bool SomeCornerOverflows(const Pont& p1, const Pont& p2, const BoundingBox& d) {
  for (int64_t x : {d.MinX, d.MaxX})
    for (int64_t y : {d.MinY, d.MaxY})
      if (Overflows(p1, p2, P(x, y))) return true;
  return false;
}

// A point of the box: its corners, its middle, and random ones.
Pont PointOf(const BoundingBox& d, std::mt19937_64& rng) {
  uint64_t pick = rng() % 8;
  auto along = [&](int64_t lo, int64_t hi) -> int64_t {
    if (pick == 0) return lo;
    if (pick == 1) return hi;
    uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    uint64_t offset = span == UINT64_MAX ? rng() : rng() % (span + 1);
    return static_cast<int64_t>(static_cast<uint64_t>(lo) + offset);
  };
  int64_t x = along(d.MinX, d.MaxX);
  if (pick <= 1) pick = rng() % 2;
  return P(x, along(d.MinY, d.MaxY));
}

// The prepared line against the checked call over points of the box.
void CheckLine(const Pont& p1, const Pont& p2, const BoundingBox& d, std::mt19937_64& rng) {
  const PreparedLine e = PrepareLine(p1, p2, d);
  ASSERT_EQ(e.NoOverflow, !SomeCornerOverflows(p1, p2, d))
      << Show(p1) << Show(p2) << " box x " << d.MinX << ".." << d.MaxX << " y " << d.MinY << ".."
      << d.MaxY;
  if (!e.NoOverflow) return;
  for (int k = 0; k < 8; k++) {
    const Pont p = PointOf(d, rng);
    ASSERT_FALSE(Overflows(p1, p2, p)) << Show(p1) << Show(p2) << Show(p);
    ASSERT_EQ(IranyUnchecked(e, p), Irany(p1, p2, p)) << Show(p1) << Show(p2) << Show(p);
  }
}

int64_t Coordinate(std::mt19937_64& rng, int64_t limit) {
  switch (rng() % 4) {
    case 0: return static_cast<int64_t>(rng() % 7) - 3;  // a small grid: collinear cases
    case 1: return (rng() & 1) ? limit - static_cast<int64_t>(rng() % 3)
                               : -limit + static_cast<int64_t>(rng() % 3);
    default: {
      std::uniform_int_distribution<int64_t> any(-limit, limit);
      return any(rng);
    }
  }
}

BoundingBox RandomBox(std::mt19937_64& rng, int64_t limit) {
  int64_t x1 = Coordinate(rng, limit), x2 = Coordinate(rng, limit);
  int64_t y1 = Coordinate(rng, limit), y2 = Coordinate(rng, limit);
  return Box(x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1 < y2 ? y1 : y2, y1 < y2 ? y2 : y1);
}

TEST(IranyUncheckedTest, AgreesWithTheCheckedFormOverRandomBoxes) {
  std::mt19937_64 rng(1303);
  // Within the safe range, at the 32-bit extremes (where some products
  // overflow and some do not), and over the whole 64-bit range.
  for (int64_t limit : {INT64_C(1000), INT64_C(1518500249), INT64_C(1518500250),
                        INT64_C(2147483648), INT64_C(3037000499), INT64_C(1) << 40, INT64_MAX}) {
    for (int round = 0; round < 3000; round++) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      const BoundingBox d = RandomBox(rng, limit);
      // The line's ends mostly from the box, as the checker's corners are.
      Pont p1 = rng() % 4 ? PointOf(d, rng) : P(Coordinate(rng, limit), Coordinate(rng, limit));
      Pont p2 = rng() % 4 ? PointOf(d, rng) : P(Coordinate(rng, limit), Coordinate(rng, limit));
      CheckLine(p1, p2, d, rng);
      if (HasFatalFailure()) return;
    }
  }
}

// Each checked step of Irany(p1, p2, p3) on both sides of its bound, for
// a box of the one point p3: NoOverflow exactly when that step stays in range.
struct BoundCase {
  const char* name;
  Pont p1, p2, p3;
  bool overflows;
};

TEST(IranyUncheckedTest, EveryStepOnBothSidesOfItsBound) {
  const int64_t kMax = INT64_MAX;
  const int64_t kMin = INT64_MIN;
  // 2^63 - 1 = 60247241209 * 153092023.
  const int64_t f = 60247241209;
  const int64_t g = 153092023;
  const int64_t t31 = INT64_C(1) << 31;
  const BoundCase cases[] = {
      {"dx at the top", P(0, 0), P(kMax, 0), P(0, 0), false},
      {"dx beyond the top", P(-1, 0), P(kMax, 0), P(-1, 0), true},
      {"dx at the bottom", P(0, 0), P(kMin, 0), P(0, 0), false},
      {"dx beyond the bottom", P(1, 0), P(kMin, 0), P(1, 0), true},
      {"u at the top", P(0, 0), P(0, 0), P(0, kMax), false},
      {"u beyond the top", P(0, -1), P(0, 0), P(0, kMax), true},
      {"dy beyond the bottom", P(0, 1), P(0, kMin), P(0, 0), true},
      {"v beyond the top", P(-1, 0), P(-1, 0), P(kMax, 0), true},
      {"L at 2^63 - 1", P(0, 0), P(f, 0), P(0, g), false},
      {"L just beyond", P(0, 0), P(f, 0), P(0, g + 1), true},
      {"L at -2^63", P(0, 0), P(INT64_C(1) << 32, 0), P(0, -t31), false},
      {"L just below", P(0, 0), P(INT64_C(1) << 32, 0), P(0, -t31 - 1), true},
      {"R at 2^63 - 1, L 0", P(0, 0), P(0, g), P(f, 0), false},
      {"R just beyond", P(0, 0), P(0, g), P(f + 1, 0), true},
      // L = 2^62 and R = -(2^62 - 1) or -2^62: D = 2^63 - 1 fits, 2^63 not.
      {"D at 2^63 - 1", P(0, 0), P(t31, t31 - 1), P(-t31 - 1, t31), false},
      {"D just beyond", P(0, 0), P(t31, t31), P(-t31, t31), true},
      {"D at -2^63", P(0, 0), P(t31, t31), P(t31, -t31), false},
      {"D just below", P(0, 0), P(t31, t31 + 1), P(t31, -t31), true},
      // The orientation's own edge case: three points at the 32-bit extremes.
      {"32-bit extremes", P(-t31, -t31), P(t31 - 1, -t31), P(-t31, t31 - 1), true},
      {"the safe corner", P(-1518500249, -1518500249), P(1518500249, -1518500249),
       P(-1518500249, 1518500249), false},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Overflows(c.p1, c.p2, c.p3), c.overflows) << "the case itself";
    const PreparedLine e = PrepareLine(c.p1, c.p2, Box(c.p3.x, c.p3.x, c.p3.y, c.p3.y));
    EXPECT_EQ(e.NoOverflow, !c.overflows);
    if (e.NoOverflow) {
      EXPECT_EQ(IranyUnchecked(e, c.p3), Irany(c.p1, c.p2, c.p3));
    } else {
      // Where the prepared line refuses, the checked call itself fails.
      ChildResult r = RunInChild([&] { Irany(c.p1, c.p2, c.p3); });
      EXPECT_TRUE(r.exited);
      EXPECT_EQ(r.status, 215);
      EXPECT_TRUE(IsFatalReport(r.output, 215)) << Escape(r.output);
    }
  }
}

TEST(IranyUncheckedTest, AnEmptyBoxHoldsNoPointAndPreparesNothingFast) {
  const PreparedLine e = PrepareLine(P(0, 0), P(1, 1), EmptyBox());
  EXPECT_FALSE(e.NoOverflow);
  BoundingBox d = EmptyBox();
  ExtendBox(d, P(3, -4));
  ExtendBox(d, P(-7, 9));
  EXPECT_EQ(d.MinX, -7);
  EXPECT_EQ(d.MaxX, 3);
  EXPECT_EQ(d.MinY, -4);
  EXPECT_EQ(d.MaxY, 9);
}

// The triangle test against the three checked calls, with and without the
// floating-point first look: points on and near the sides (where the first
// look cannot decide), at the corners, and anywhere in the box.
TEST(PreparedTriangleTest, AgreesWithTheThreeCheckedCalls) {
  std::mt19937_64 rng(2024);
  int outsideWithFirstLook = 0;
  int insideWithFirstLook = 0;
  int outsideTheCorners = 0;
  int checked = 0;
  for (int64_t limit : {INT64_C(5), INT64_C(1000), INT64_C(1518500249), INT64_C(2147483647),
                        INT64_C(2147483648), INT64_C(1) << 40}) {
    for (int round = 0; round < 400; round++) {
      SCOPED_TRACE("limit " + std::to_string(limit));
      const BoundingBox d = RandomBox(rng, limit);
      Pont a = PointOf(d, rng), b = PointOf(d, rng), c = PointOf(d, rng);
      if (Overflows(a, b, c)) continue;
      if (Irany(a, b, c) < 0) std::swap(a, b);
      const PreparedLine ab = PrepareLine(a, b, d);
      const PreparedLine bc = PrepareLine(b, c, d);
      const PreparedLine ca = PrepareLine(c, a, d);
      // With the first look asked for or not, in turn.
      const bool look = round % 2 == 0;
      const PreparedTriangle h = PrepareTriangle(ab, bc, ca, d, look);
      ASSERT_EQ(h.NoOverflow, ab.NoOverflow && bc.NoOverflow && ca.NoOverflow);
      if (!h.NoOverflow) continue;
      // The first look applies exactly where it is asked for and the box
      // lies in 32 bits.
      EXPECT_EQ(h.FirstLook, look && d.MinX >= INT32_MIN && d.MaxX <= INT32_MAX &&
                                 d.MinY >= INT32_MIN && d.MaxY <= INT32_MAX);
      for (int k = 0; k < 400; k++) {
        Pont p = PointOf(d, rng);
        // Every third point on the line through two corners, where a side's
        // product is 0 or nearly so.
        if (k % 3 == 0 && (b.x != a.x || b.y != a.y)) {
          int64_t t = static_cast<int64_t>(rng() % 5) - 2;
          int64_t nx, ny;
          if (!__builtin_mul_overflow(t, b.x - a.x, &nx) && !__builtin_add_overflow(a.x, nx, &nx) &&
              !__builtin_mul_overflow(t, b.y - a.y, &ny) && !__builtin_add_overflow(a.y, ny, &ny) &&
              nx >= d.MinX && nx <= d.MaxX && ny >= d.MinY && ny <= d.MaxY)
          {
            // On the line, or one step beside it.
            int64_t jx = nx + static_cast<int64_t>(rng() % 3) - 1;
            p = P(jx >= d.MinX && jx <= d.MaxX ? jx : nx, ny);
          }
        }
        // Every fifth on the edge of the corners' box, or one step outside
        // it: the coordinates of two corners mixed.
        if (k % 5 == 1) {
          const Pont* corner[3] = {&a, &b, &c};
          int64_t x = corner[rng() % 3]->x + static_cast<int64_t>(rng() % 3) - 1;
          int64_t y = corner[rng() % 3]->y + static_cast<int64_t>(rng() % 3) - 1;
          if (x >= d.MinX && x <= d.MaxX && y >= d.MinY && y <= d.MaxY) p = P(x, y);
        }
        const bool expected = Irany(a, b, p) >= 0 && Irany(b, c, p) >= 0 && Irany(c, a, p) >= 0;
        ASSERT_EQ(InTriangleUnchecked(h, p), expected) << Show(a) << Show(b) << Show(c) << Show(p);
        checked++;
        if (h.FirstLook) (expected ? insideWithFirstLook : outsideWithFirstLook)++;
        if (h.UseCornerBox && (p.x < h.CornerBox.MinX || p.x > h.CornerBox.MaxX ||
                               p.y < h.CornerBox.MinY || p.y > h.CornerBox.MaxY))
          outsideTheCorners++;
      }
    }
  }
  // The test reached points outside and inside with the first look on, the
  // latter always decided by the exact products.
  EXPECT_GT(outsideTheCorners, 1000);
  EXPECT_GT(checked, 10000);
  EXPECT_GT(outsideWithFirstLook, 1000);
  EXPECT_GT(insideWithFirstLook, 1000);
}

// The corners' box is used only for the sides of one triangle whose
// corners are not collinear: with collinear corners every point of their
// line is to the left of all three sides, beyond the corners too.
TEST(PreparedTriangleTest, TheCornersBoxOnlyForTheSidesOfATrueTriangle) {
  BoundingBox d = EmptyBox();
  ExtendBox(d, P(-100, -100));
  ExtendBox(d, P(100, 100));
  struct Case {
    const char* name;
    Pont a, b, c;
    bool sides;  // the lines a -> b, b -> c, c -> a, else a -> b, a -> c, c -> a
    bool keretben;
  };
  const Case cases[] = {
      {"counter-clockwise", P(0, 0), P(10, 0), P(0, 10), true, true},
      {"clockwise", P(0, 0), P(0, 10), P(10, 0), true, true},
      {"collinear", P(0, 0), P(10, 0), P(20, 0), true, false},
      {"two corners equal", P(0, 0), P(0, 0), P(5, 5), true, false},
      {"not one after the other", P(0, 0), P(10, 0), P(0, 10), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedLine e1 = PrepareLine(c.a, c.b, d);
    const PreparedLine e2 = c.sides ? PrepareLine(c.b, c.c, d) : PrepareLine(c.a, c.c, d);
    const PreparedLine e3 = PrepareLine(c.c, c.a, d);
    for (bool look : {false, true}) {
      const PreparedTriangle h = PrepareTriangle(e1, e2, e3, d, look);
      ASSERT_TRUE(h.NoOverflow);
      EXPECT_EQ(h.UseCornerBox, c.keretben);
      // Every point of the box, against the three checked calls of the lines.
      const Pont from2 = c.sides ? c.b : c.a;
      for (int64_t x = -30; x <= 30; x++) {
        for (int64_t y = -30; y <= 30; y++) {
          const Pont p = P(x, y);
          const bool expected =
              Irany(c.a, c.b, p) >= 0 && Irany(from2, c.c, p) >= 0 && Irany(c.c, c.a, p) >= 0;
          ASSERT_EQ(InTriangleUnchecked(h, p), expected) << Show(p);
        }
      }
    }
  }
}

// The kinds of scan this processor can take: the narrower always, the wide
// where it has the operations. Each test that runs through them puts the
// run's own choice back at its end.
std::vector<bool> ScanKinds() {
  SetWideScans(true);
  std::vector<bool> kinds = {false};
  if (WideScans()) kinds.push_back(true);
  return kinds;
}

// The box of many points against ExtendBox point by point, in both kinds of
// scan: every count around the vectors' widths, from every start, with
// coordinates at the 32-bit limits, and into a box that already holds
// values beyond them, which must stay.
TEST(ExtendBoxByPointsTest, TheBoxOfEveryPointAsExtendBoxMakesIt) {
  std::mt19937_64 rng(91);
  int32_t xy[2 * 80];
  for (int32_t& v : xy) {
    switch (rng() % 4) {
      case 0:
        v = INT32_MIN + static_cast<int32_t>(rng() % 3);
        break;
      case 1:
        v = INT32_MAX - static_cast<int32_t>(rng() % 3);
        break;
      default:
        v = static_cast<int32_t>(rng());
    }
  }
  const BoundingBox starts[] = {EmptyBox(), Box(-5, 5, -5, 5),
                                Box(-(INT64_C(1) << 40), INT64_C(1) << 40, 0, 0)};
  for (bool wide : ScanKinds()) {
    SetWideScans(wide);
    for (const BoundingBox& from : starts) {
      for (int32_t start = 0; start < 8; start++) {
        for (int32_t count = 0; start + count <= 80; count++) {
          BoundingBox expected = from;
          for (int32_t k = 0; k < count; k++)
            ExtendBox(expected, P(xy[2 * (start + k)], xy[2 * (start + k) + 1]));
          BoundingBox got = from;
          ExtendBoxByPoints(got, xy + 2 * start, count);
          ASSERT_TRUE(got.MinX == expected.MinX && got.MaxX == expected.MaxX &&
                      got.MinY == expected.MinY && got.MaxY == expected.MaxY)
              << "wide " << wide << " start " << start << " count " << count;
        }
      }
    }
    // One extreme point alone, at each place of a vector, sets each side.
    for (int32_t at = 0; at < 9; at++) {
      int32_t flat[2 * 9];
      for (int32_t& v : flat) v = 7;
      flat[2 * at] = INT32_MIN;
      flat[2 * at + 1] = INT32_MAX;
      BoundingBox got = EmptyBox();
      ExtendBoxByPoints(got, flat, 9);
      EXPECT_TRUE(got.MinX == INT32_MIN && got.MaxX == 7 && got.MinY == 7 && got.MaxY == INT32_MAX)
          << "wide " << wide << " at " << at;
    }
  }
  SetWideScans(true);
}

// The scan in blocks against the checked calls one point after the other:
// the index of the first point inside or on the border, wherever it stands
// in or between the blocks, for runs of every length around a block's,
// with the first look asked for and not, on boxes near the 32-bit limits,
// in both kinds of scan.
void CheckTheFirstPointInsideOfARun() {
  std::mt19937_64 rng(77);
  int found = 0, none = 0, firstLook = 0;
  for (int64_t limit : {INT64_C(1000), INT64_C(1518500249), INT64_C(2147483647)}) {
    for (int round = 0; round < 60; round++) {
      SCOPED_TRACE("limit " + std::to_string(limit) + " round " + std::to_string(round));
      const BoundingBox d = RandomBox(rng, limit);
      Pont a = PointOf(d, rng), b = PointOf(d, rng), c = PointOf(d, rng);
      if (Overflows(a, b, c) || Irany(a, b, c) == 0) continue;
      if (Irany(a, b, c) < 0) std::swap(a, b);
      const PreparedLine ab = PrepareLine(a, b, d);
      const PreparedLine bc = PrepareLine(b, c, d);
      const PreparedLine ca = PrepareLine(c, a, d);
      const PreparedTriangle h = PrepareTriangle(ab, bc, ca, d, round % 2 == 0);
      if (!h.NoOverflow) continue;
      if (h.FirstLook) firstLook++;
      auto inside = [&](const Pont& p) {
        return Irany(a, b, p) >= 0 && Irany(b, c, p) >= 0 && Irany(c, a, p) >= 0;
      };
      // 100 points outside, drawn from the box: in every other round half of
      // them from the corners' box, where the test is hardest, in the others
      // none, so that whole blocks lie outside it; then points inside put at
      // chosen places: a corner, or a point of a side.
      const bool nearCorners = round % 4 < 2;
      auto inCorners = [&h](const Pont& p) {
        return h.UseCornerBox && p.x >= h.CornerBox.MinX && p.x <= h.CornerBox.MaxX &&
               p.y >= h.CornerBox.MinY && p.y <= h.CornerBox.MaxY;
      };
      Pont run[100];
      for (Pont& p : run) {
        int tries = 0;
        do {
          p = nearCorners && rng() % 2 == 0 ? PointOf(h.UseCornerBox ? h.CornerBox : d, rng)
                                            : PointOf(d, rng);
        } while (inside(p) || (!nearCorners && inCorners(p) && ++tries < 1000));
      }
      const Pont corner[3] = {a, b, c};
      const int places[][2] = {{-1, -1}, {0, -1}, {31, -1}, {32, 40}, {33, -1},
                               {63, 64}, {99, -1}, {5, 70}, {64, 0}};
      for (const auto& place : places) {
        Pont points[100];
        for (int k = 0; k < 100; k++) points[k] = run[k];
        for (int k : place) {
          if (k < 0) continue;
          const Pont& from = corner[rng() % 3];
          const Pont& to = corner[rng() % 3];
          // The midpoint of a side where it is a lattice point, else a corner.
          const Pont mid = P(from.x + (to.x - from.x) / 2, from.y + (to.y - from.y) / 2);
          points[k] = inside(mid) ? mid : from;
        }
        int32_t held[200];
        for (int k = 0; k < 100; k++) {
          held[2 * k] = static_cast<int32_t>(points[k].x);
          held[2 * k + 1] = static_cast<int32_t>(points[k].y);
        }
        for (int32_t start : {0, 1, 30}) {
          for (int32_t count : {0, 1, 3, 4, 31, 32, 33, 65, 70, 100}) {
            if (start + count > 100) continue;
            int32_t expected = count;
            for (int32_t k = 0; k < count; k++) {
              if (inside(points[start + k])) {
                expected = k;
                break;
              }
            }
            ASSERT_EQ(FirstInTriangleUnchecked(h, held + 2 * start, count), expected)
                << "start " << start << " count " << count;
            (expected < count ? found : none)++;
          }
        }
      }
    }
  }
  EXPECT_GT(found, 500);
  EXPECT_GT(none, 500);
  EXPECT_GT(firstLook, 20);
}

TEST(PreparedTriangleTest, TheFirstPointInsideOfARun) {
  for (bool wide : ScanKinds()) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    SetWideScans(wide);
    CheckTheFirstPointInsideOfARun();
  }
  SetWideScans(true);
}

}  // namespace
