// Test data of the triangle task for the tools around the checker: a seeded
// generator, the reference solver, a brute force that the solver is checked
// against, and the text form of test inputs and answers.
//
// A test: n points P[1..n], a point q and two of the points a and b. An
// answer is a third point c such that the triangle abc holds q strictly
// inside and no other point of the set inside or on its border (points with
// the same coordinates as a corner count as on the border).
#ifndef TASKS_TRIANGLE_TRIANGLE_DATA_H
#define TASKS_TRIANGLE_TRIANGLE_DATA_H

#include <stdint.h>

#include <string>
#include <vector>

#include "geom/geom.h"

namespace tri {

// Every coordinate lies within +-kMaxCoord, geom's bound, so that each
// product of two coordinate differences fits a signed 64-bit integer.
constexpr int64_t kMaxCoord = kSafeCoordinate;
constexpr int kMaxPoints = 100000;

struct Pt {
  int64_t x = 0, y = 0;
};

inline bool operator==(const Pt& p, const Pt& q) { return p.x == q.x && p.y == q.y; }

struct Test {
  std::vector<Pt> p;  // p[1..n]; p[0] is unused
  Pt q;
  int a = 0, b = 0;
  int n() const { return static_cast<int>(p.size()) - 1; }
};

// Exact orientation of (a, b, c): 1 counter-clockwise, -1 clockwise, 0 collinear.
int Orient(const Pt& a, const Pt& b, const Pt& c);

// Whether c answers the test, by the rules of the task, in one pass.
bool IsAnswer(const Test& t, int c);

// Every answer of the test, in increasing order, by trying each c: O(n^2).
std::vector<int> AllAnswersBrute(const Test& t);

// The smallest answer of the test, 0 when there is none: O(n log n).
int SolveReference(const Test& t);

// The kinds of test the generator makes; see triangle_data.cpp.
const std::vector<std::string>& GeneratorKinds();

// Makes a test of n points (3..kMaxPoints) of the given kind from the seed;
// the same arguments give the same test. Every test it makes has at least
// one answer. Returns false (and leaves t alone) for an unknown kind or an
// n out of range.
bool Generate(uint64_t seed, int n, const std::string& kind, Test& t);

// Text forms, with CR LF line ends: "n qx qy a b", then one "x y" line per
// point; an answer is one line holding c.
std::string FormatTest(const Test& t);
std::string FormatAnswer(int c);

// Reads a test input written in the text form (any blanks and line ends
// between the numbers). False when a number is missing or malformed or n is
// out of 1..kMaxPoints.
bool ParseTest(const std::string& text, Test& t);

}  // namespace tri

#endif
