// Test data of the point-in-polygon task for the tools around the checker:
// a seeded generator whose polygons are simple by construction, the
// reference solver (an exact winding number, another method than the
// check's), a brute-force test of simplicity, and the text forms of test
// inputs and answers. Self-contained (no header of the product), so that
// the reference solver builds from these files alone.
//
// A test: the vertices p[1..n] of a simple polygon and a point q; the
// answer is -1 (q strictly inside), 0 (on the border), 1 (strictly outside).
#ifndef TASKS_POLYGON_POLYGON_DATA_H
#define TASKS_POLYGON_POLYGON_DATA_H

#include <stdint.h>

#include <string>
#include <vector>

namespace poly {

// Every coordinate lies within +-kMaxCoord: one less than the orientation
// routines' bound, as the far point of the check's location lies one unit
// left of the leftmost vertex.
constexpr int64_t kMaxCoord = 1518500248;
constexpr int kMinVertices = 3;
constexpr int kMaxVertices = 100000;

struct Pt {
  int64_t x = 0, y = 0;
};

inline bool operator==(const Pt& p, const Pt& q) { return p.x == q.x && p.y == q.y; }

struct Test {
  std::vector<Pt> p;  // p[1..n]; p[0] is unused
  Pt q;
  int n() const { return static_cast<int>(p.size()) - 1; }
};

// Exact orientation of (a, b, c): 1 counter-clockwise, -1 clockwise, 0 collinear.
int Orient(const Pt& a, const Pt& b, const Pt& c);

// c lies on the closed segment a b.
bool OnSegment(const Pt& a, const Pt& b, const Pt& c);

// Where q lies, by the winding number of the polygon around it (upward
// sides crossing q's level to its right count +1, downward ones -1, each
// side half-open at its upper end), q on a side first: -1, 0 or 1. O(n).
int LocateByWinding(const Test& t);

// Whether the polygon is simple: no two consecutive vertices equal, no
// neighbouring sides overlapping beyond their common vertex, no other two
// sides sharing a point; by all pairs, O(n^2). When it is not, *first and
// *second name a pair of sides at fault (for a repeated vertex k, side k
// and 0).
bool IsSimpleBrute(const Test& t, int* first = nullptr, int* second = nullptr);

// The kinds of test the generator makes; see polygon_data.cpp.
const std::vector<std::string>& GeneratorKinds();

// Makes a test of n vertices (3..kMaxVertices) of the given kind from the
// seed; the same arguments give the same test, and every polygon it makes
// is simple. Returns false (and leaves t alone) for an unknown kind or an n
// out of range.
bool Generate(uint64_t seed, int n, const std::string& kind, Test& t);

// Text forms, with CR LF line ends: "n qx qy", then one "x y" line per
// vertex; an answer is one line holding -1, 0 or 1.
std::string FormatTest(const Test& t);
std::string FormatAnswer(int place);

// Reads a test input written in the text form (any blanks and line ends
// between the numbers). False when a number is missing or malformed, n is
// out of 3..kMaxVertices or a coordinate lies beyond +-kMaxCoord.
bool ParseTest(const std::string& text, Test& t);

}  // namespace poly

#endif
