// Test data of the hull task for the tools around the checker: the text
// form of tests and answers, an exact hull of its own, and the seeded
// generator. Standard C++ alone, so that the reference submission builds
// from these files and its own main.
//
// A test: n points P[1..n]. Its answer: h, then the indices of the hull's
// corners counter-clockwise; h = 1 when all points are equal, h = 2 (the two
// ends) when they lie on one line.
#ifndef TASKS_HULL_HULL_DATA_H
#define TASKS_HULL_HULL_DATA_H

#include <stdint.h>

#include <string>
#include <vector>

namespace hulldata {

// Every coordinate a test gives lies within +-kMaxCoord, the geometry
// unit's safe bound.
constexpr int64_t kMaxCoord = 1518500249;
constexpr int kMaxPoints = 100000;

struct Pt {
  int64_t x = 0, y = 0;
};

inline bool operator==(const Pt& p, const Pt& q) { return p.x == q.x && p.y == q.y; }

struct Test {
  std::vector<Pt> p;  // p[1..n]; p[0] is unused
  int n() const { return static_cast<int>(p.size()) - 1; }
};

// Exact orientation of (a, b, c): 1 counter-clockwise, -1 clockwise, 0
// collinear (also when two are equal), in 128-bit arithmetic.
int Orient(const Pt& a, const Pt& b, const Pt& c);

// The hull's corners, counter-clockwise from the least point (least x, then
// least y), as indices into t.p: of equal points the lowest index. One
// corner when all points are equal, the two ends (least first) when they lie
// on one line. The monotone chain: O(n log n).
std::vector<int> ReferenceHull(const Test& t);

// The kinds of test the generator makes, in the default order; see
// hull_data.cpp.
const std::vector<std::string>& GeneratorKinds();

// Makes a test of n points (1..kMaxPoints) of the given kind from the seed;
// the same arguments give the same test. False (t left alone) for an unknown
// kind or an n out of range.
bool Generate(uint64_t seed, int n, const std::string& kind, Test& t);

// Text forms, CR LF line ends: "n", then one "x y" line a point; an answer
// is "h" and a line of the h indices.
std::string FormatTest(const Test& t);
std::string FormatAnswer(const std::vector<int>& corners);

// Reads a test input in the text form (any blanks and line ends between the
// numbers). False when a number is missing or malformed or n is out of
// 1..kMaxPoints.
bool ParseTest(const std::string& text, Test& t);

}  // namespace hulldata

#endif
