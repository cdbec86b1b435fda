// The geometry unit: points, segments and point sets with signed 64-bit
// coordinates, and exact integer geometry on them. Every difference, sum,
// absolute value and product on coordinates is checked: a result outside the
// signed 64-bit range ends the run with fatal error 215. No routine keeps
// state, reads or compares a Sorszam, or changes its argument points.
//
// Points are taken by const reference: read only, exactly as copies would be.
//
// Three-way answers are signed 32-bit -1, 0, 1 so that callers may multiply
// two of them and test the sign of the product.
#ifndef GEOM_GEOM_H
#define GEOM_GEOM_H

#include <stdint.h>

// A point. Sorszam is the caller's number for it; it travels with the point
// whenever the record is copied or moved, and no routine looks at it.
struct Pont {
  int64_t x;
  int64_t y;
  int32_t Sorszam;
};

// A closed segment from KezdoPont to VegPont, both endpoints included.
struct Szakasz {
  Pont KezdoPont;
  Pont VegPont;
  int32_t Sorszam;
};

// The coordinate bound of the orientation routines: while every coordinate
// lies within +-kSafeCoordinate, a difference of two coordinates is at most
// 3037000498 in magnitude and a product of two differences stays within the
// signed 64-bit range, so the routines below that say "no overflow within
// +-kSafeCoordinate" never end the run. The task's input rule and the tools'
// generator keep their coordinates within it.
const int64_t kSafeCoordinate = 1518500249;

// Capacity of a point set and of a sequence: indices 0..100000.
const int32_t kPontHalmazMeret = 100001;

// A point set. It carries no count: every routine that takes one also takes
// the number of points used. At 24 bytes a point it is 2.4 MB, so it is
// always passed by reference, never copied and never put on the stack.
typedef Pont PontHalmaz[kPontHalmazMeret];

// A sequence of point numbers, each in 1..100000. For task checkers; no
// routine of the unit takes one.
typedef int32_t Sorozat[kPontHalmazMeret];

// --- Points and orientation -------------------------------------------------

// Orientation of p1 -> p2 -> p3: 1 counter-clockwise (p3 left of the line
// p1 p2, y axis up), -1 clockwise, 0 collinear (also when two are equal).
// Sign of (p2 - p1) x (p3 - p1). No overflow while every coordinate lies
// within +-kSafeCoordinate. Constant time.
int32_t Irany(const Pont& p1, const Pont& p2, const Pont& p3);

// p3 lies in the closed axis-parallel rectangle spanned by p1 and p2 (border
// and corners included). Makes four magnitude comparisons, x against p1, x
// against p2, y against p1, y against p2, and stops at the first that fails.
// No overflow within +-4611686018427387903 (2^62 - 1). Constant time.
bool Kozte(const Pont& p1, const Pont& p2, const Pont& p3);

// p3 lies on the closed segment p1 p2; a segment of length zero holds just
// its one point. No overflow within +-kSafeCoordinate. Constant time.
bool RajtaVan(const Pont& p1, const Pont& p2, const Pont& p3);

// Euclidean distance: the sum of squares exactly in 64 bits, its square
// root in extended precision, that root rounded to double. No overflow while
// |dx| and |dy| are at most 2147483647 (always within +-1073741823).
// Constant time.
double Tavolsag(const Pont& p1, const Pont& p2);

// --- Orientation against one line, for many points -------------------------

// The closed axis-parallel box that a set of points spans. Empty (least
// above greatest) until the first point extends it.
struct BoundingBox {
  int64_t MinX;
  int64_t MaxX;
  int64_t MinY;
  int64_t MaxY;
};

inline BoundingBox EmptyBox() {
  BoundingBox d;
  d.MinX = INT64_MAX;
  d.MaxX = INT64_MIN;
  d.MinY = INT64_MAX;
  d.MaxY = INT64_MIN;
  return d;
}

// Extends the box so that it holds p. Constant time.
inline void ExtendBox(BoundingBox& d, const Pont& p) {
  if (p.x < d.MinX) d.MinX = p.x;
  if (p.x > d.MaxX) d.MaxX = p.x;
  if (p.y < d.MinY) d.MinY = p.y;
  if (p.y > d.MaxY) d.MaxY = p.y;
}

// Extends the box so that it holds the `count` points of xy[0..2 count - 1]
// (x and y of each in turn, 32-bit values, 8 bytes a point): the same box as
// ExtendBox for each of them. Whole vectors of points at a time, with no
// decision per point. O(count), no allocation.
void ExtendBoxByPoints(BoundingBox& d, const int32_t* xy, int32_t count);

// Whether the scans of many points (ExtendBoxByPoints,
// FirstInTriangleUnchecked) use the processor's 32-byte vector operations:
// true where it has them, as found out at the first call. SetWideScans
// turns them off, or back on where the processor has them, so that tests can
// hold the narrower forms against the wide ones; a run never calls it.
bool WideScans();
void SetWideScans(bool wide);

// The directed line p1 -> p2, prepared for Irany(p1, p2, p3) with many p3.
// NoOverflow tells whether every checked step of that call (both differences
// from p1, both products and their difference) stays within the signed
// 64-bit range for every p3 of the box it was prepared for; only then may
// IranyUnchecked stand in for the call.
struct PreparedLine {
  int64_t x0;  // p1
  int64_t y0;
  int64_t dx;  // p2 - p1
  int64_t dy;
  bool NoOverflow;
};

// Prepares p1 -> p2 for the points of box d. Never ends the run: a step
// that could leave the range only makes NoOverflow false. Constant time.
PreparedLine PrepareLine(const Pont& p1, const Pont& p2, const BoundingBox& d);

// Irany(p1, p2, p3) for the line e = PrepareLine(p1, p2, d), with
// e.NoOverflow true and p3 inside d: the same sign, from the same products,
// without the checks, which cannot fire there; CrossUnchecked gives the
// cross product itself, whose sign that is. Constant time.
inline int64_t CrossUnchecked(const PreparedLine& e, const Pont& p3) {
  return e.dx * (p3.y - e.y0) - e.dy * (p3.x - e.x0);
}
inline int32_t IranyUnchecked(const PreparedLine& e, const Pont& p3) {
  int64_t cross = CrossUnchecked(e, p3);
  return (cross > 0) - (cross < 0);
}

// Three lines prepared for one box, for the test of many points p3 of the
// box: whether Irany is at least 0 against every one of them, that is p3
// lies in the closed triangle they bound (counter-clockwise) or on its
// border. NoOverflow tells that all three lines are NoOverflow; only then may
// InTriangleUnchecked stand in for the three calls.
//
// Where the box and the lines lie within the signed 32-bit range (FirstLook),
// each cross product is first computed in double precision: coordinates
// and differences are exact there, and the result lies within ErrorBound of
// the exact product (the bound below), so a result below -ErrorBound is surely
// negative. A point with such a side is outside, decided without the exact
// products; every other point is decided by them.
//
// Where the three lines are the sides of one triangle, one after the other,
// whose corners are not collinear (UseCornerBox), a point outside the box of
// the corners (CornerBox) is outside at once: the closed triangle
// lies in that box, and for clockwise corners no point is to the left of
// all three sides, as the three products add up to twice the signed area.
// With collinear corners every point of their line would count, which is
// why the box is not used then.
struct PreparedTriangle {
  PreparedLine Sides[3];
  bool NoOverflow;
  bool FirstLook;
  bool UseCornerBox;
  BoundingBox CornerBox;  // the corners' box, where UseCornerBox
  double X0[3];
  double Y0[3];
  double Dx[3];
  double Dy[3];
  double ErrorBound[3];
};

// Whether the first look pays for itself: on 32-bit processors, where a
// 64-bit product takes several multiplications and a double product one,
// and where the scans are wide, four double products at a time against one
// 64-bit product.
inline bool FirstLookPays() { return sizeof(void*) < 8 || WideScans(); }

// Prepares the three lines, each from PrepareLine for box d, with the
// first look where `firstLook` asks for it and it applies. Constant
// time; never ends the run.
PreparedTriangle PrepareTriangle(const PreparedLine& e1, const PreparedLine& e2,
                                 const PreparedLine& e3, const BoundingBox& d,
                                 bool firstLook = FirstLookPays());

// For h with h.NoOverflow true and p3 in its box: Irany(p1, p2, p3) >= 0 against
// all three lines, the same answer as the three calls. The signs are formed
// together, with no decision between them, which changes nothing as none of
// them can fail. Constant time.
inline bool InTriangleUnchecked(const PreparedTriangle& h, const Pont& p3) {
  // The four comparisons together, with one decision.
  if (h.UseCornerBox && ((p3.x < h.CornerBox.MinX) | (p3.x > h.CornerBox.MaxX) |
                         (p3.y < h.CornerBox.MinY) | (p3.y > h.CornerBox.MaxY)))
    return false;
  if (h.FirstLook) {
    const double x = static_cast<int32_t>(p3.x);
    const double y = static_cast<int32_t>(p3.y);
    bool outside = false;
    for (int i = 0; i < 3; i++) {
      const double cross = h.Dx[i] * (y - h.Y0[i]) - h.Dy[i] * (x - h.X0[i]);
      outside |= cross < -h.ErrorBound[i];
    }
    if (outside) return false;
  }
  return (CrossUnchecked(h.Sides[0], p3) | CrossUnchecked(h.Sides[1], p3) |
          CrossUnchecked(h.Sides[2], p3)) >= 0;
}

// The first k in 0..count-1 for which InTriangleUnchecked(h, p_k) holds, or
// count when it holds for none, where p_k is the point of coordinates
// xy[2k], xy[2k + 1] (32-bit values, 8 bytes a point, for arrays of many
// points): the answer of those calls made one by one in order, stopping at
// the first true one. For h.NoOverflow true and every p_k in h's box. The
// points are looked at in blocks with no decision per point: the three
// exact products of each are formed (none can overflow there) and their
// signs gathered, and only a block that holds a point inside is looked at
// again one point at a time. Where the first look applies (h.FirstLook, as
// PrepareTriangle makes it where FirstLookPays: on 32-bit processors, where
// the products cost several multiplications, and where the scans are wide),
// the gathered sign is that of the first look with the corners' box, which
// no point inside fails, and the exact test follows for the points that pass
// it. O(count), no allocation.
int32_t FirstInTriangleUnchecked(const PreparedTriangle& h, const int32_t* xy, int32_t count);

// --- Segment intersection ---------------------------------------------------

// The closed segments s1 and s2 share at least one point. All four
// orientation signs are formed before any decision, so an overflow in any of
// them ends the run. No overflow within +-kSafeCoordinate. Constant time.
bool Metszik(const Szakasz& s1, const Szakasz& s2);

// The same test for the segments p1 p2 and p3 p4, with the same bound and
// cost.
bool Metszik(const Pont& p1, const Pont& p2, const Pont& p3, const Pont& p4);

// --- Point in polygon -------------------------------------------------------

// Where q lies with respect to the polygon P[0..n-1] (edges P[i] P[i+1 mod
// n], either orientation, not necessarily convex, repeated vertices
// allowed): -1 strictly inside, 0 on the border, 1 strictly outside. n <= 0
// gives 1. No overflow within +-1518500248. Two passes over the vertices,
// O(n), no allocation. A count above the capacity of PontHalmaz ends the run
// with fatal error 201.
int32_t SokszogHelyzet(const PontHalmaz& P, int32_t n, const Pont& q);

// --- Angular order ----------------------------------------------------------

// For A and B on one ray from P: A is strictly nearer to P than B. Decided
// by |dx| first, then by |dy|; for other positions it is no comparison of
// distances. No overflow within +-4611686018427387903. Constant time.
bool Kozelebb(const Pont& P, const Pont& A, const Pont& B);

// Angular three-way comparison around a pivot P that is the least point of
// its set (least x, then least y): -1 when A comes first, 1 when B does, 0
// for equal coordinates. A point equal to P comes first, then
// counter-clockwise from just past straight down to straight up, the nearer
// first on one ray. Around other pivots the results form no order. No
// overflow within +-kSafeCoordinate. Constant time.
int32_t SzogHasonlit(const Pont& P, const Pont& A, const Pont& B);

// Angular three-way comparison over the full turn around any pivot P: a
// point equal to P first (in either argument: A elsewhere and B equal to P
// gives 1), then by the angle of the direction from P measured
// counter-clockwise from the ray to the left, 0 up to but excluding 360
// degrees; the nearer first on one ray; 0 for equal coordinates. No overflow
// within +-kSafeCoordinate. Constant time.
int32_t TeljesSzogHasonlit(const Pont& P, const Pont& A, const Pont& B);

// --- Sorting and convex hull ------------------------------------------------

// Sorts S[0..n-1] in place around its least point (least x, then least y,
// the first at the lowest index): that pivot goes to S[0], the others follow
// in the order of SzogHasonlit around it. A heap sort, not stable: the order
// of points with equal coordinates is that of the heap passes. n <= 1 leaves
// S as it is. No overflow within +-kSafeCoordinate. O(n log n) comparisons in the
// worst case, one temporary point of extra storage. A count above the
// capacity of PontHalmaz ends the run with fatal error 201.
void Rendez(PontHalmaz& S, int32_t n);

// Sorts S with Rendez, then finds the convex hull by one stack scan: returns
// h, with the corners counter-clockwise from the pivot in S[0..h-1] and the
// other points, exchanged out of the way, in S[h..n-1]. Points on a hull
// edge and repeated points are dropped, except S[1] of the sorted order,
// which is never popped; any three points give 3. Fewer than two points give
// n. No overflow within +-kSafeCoordinate. O(n log n) for the sort, O(n) for the
// scan. A count above the capacity of PontHalmaz ends the run with fatal
// error 201.
int32_t KonvexBurok(PontHalmaz& S, int32_t n);

#endif
