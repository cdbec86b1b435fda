// The hull task's check. Which routine decides what, and why:
//
// - The list (item 2) is decided without sorting, by orientation signs
//   alone. A list of h >= 3 points of the set is exactly the hull's corners,
//   counter-clockwise, when the polygon through them turns strictly left at
//   every corner (JudgeTurns), winds around once (JudgeTurns: a polygon of
//   left turns whose edges go around twice, a five-pointed star, turns left
//   everywhere too), and holds every point of the set (JudgeScan): such a
//   polygon is convex, its corners are points of the set, so it is the
//   hull, and a strict turn at each corner leaves no corner on a line. Most
//   points are found inside at once, with a few comparisons: in a rectangle
//   inside the polygon, a corner of the list, in the rectangle inside the
//   polygon over the point's slice of the x range (its corners tested
//   exactly), or between the polygon's lower and upper chains over the
//   point's x (the slices name the edges). Every other point is located in the fan of triangles
//   from the first corner by a binary search over the corners, which names
//   the edge a point outside lies beyond. Both need a convex polygon, so the
//   scan comes after the turns. h = 1 and h = 2 are the degenerate hulls:
//   every point equal to the one corner, or on the closed segment between two
//   distinct ends.
// - The hull's own count (item 1, when the list is not the hull) is found
//   by the monotone chain over the distinct points in (x, y) order
//   (HullCountOf), a sort that only a wrong list pays for: a right list
//   gives the count itself. The geometry unit's KonvexBurok is not used
//   here: it keeps the first point after its pivot even when it repeats the
//   pivot or lies on the first edge, and gives 3 for any three points, so
//   its count is not the hull's for every input; the tools' reference
//   solver and generator use it with those cases repaired (hull_data.cpp).
//
// Every orientation sign is Irany's. Where all the test's points lie
// within +-kSafeCoordinate, no step of Irany can overflow for any three of
// them, and the sign is formed from the same products without the checks;
// otherwise Irany itself is called and an overflow ends the run (215), as
// the triangle's check does.
#include "tasks/hull/hull.h"

#include <algorithm>

#include "geom/geom.h"
#include "kvalor/kvalor.h"
#include "textio/platform.h"

namespace hull {

namespace {

// The points of the test being judged, point i = 1..n at Coords[2i] (x)
// and Coords[2i + 1] (y), as read: 8 bytes a point, in the platform's large
// area, which shares its large pages with the block the test input is read
// through. Point 0 is unused. Behind them in the same area, so that a long
// list touches no new small page: the corners' coordinates in list order
// (CornerXY[2k], CornerXY[2k + 1]) for the turns and the scan, and the
// scan's marks of the points that are corners (IsCorner[i], 0 between
// scans, as the area starts).
static_assert(2 * kPontHalmazMeret * sizeof(int32_t) + 2 * kMaxPoints * sizeof(int32_t) +
                      kPontHalmazMeret <=
                  kPlatformLargeAreaBytes,
              "the points, the corners and their marks fit the large area");
int32_t* const Coords = reinterpret_cast<int32_t*>(PlatformLargeArea());
int32_t* const CornerXY = Coords + 2 * kPontHalmazMeret;
uint8_t* const IsCorner = reinterpret_cast<uint8_t*>(CornerXY + 2 * kMaxPoints);

// The answer's corners: their indices as read.
int32_t CornerIndex[kMaxPoints];

// The hull's own count: the points' keys and the chain.
uint64_t Keys[kMaxPoints];
uint64_t Chain[kMaxPoints + 1];

HullWitness W;
// CheckTest is judging a test: a fatal error now is the check's.
bool gJudging = false;
// Every point lies within +-kSafeCoordinate: the signs need no checks.
bool gSafe = false;

void PreferLargePages(int32_t n) {
  const int32_t kWorthPoints = 16384;  // 128 KiB of points, 32 small pages
  if (n >= kWorthPoints) PlatformPreferLargeArea();
}

Pont MakePont(int64_t x, int64_t y, int32_t number) {
  Pont p;
  p.x = x;
  p.y = y;
  p.Sorszam = number;
  return p;
}

// The sign of (b - a) x (c - a) for points given by their coordinates.
inline int32_t Orient(int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t cx, int64_t cy) {
  if (gSafe) {
    const int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return (cross > 0) - (cross < 0);
  }
  return Irany(MakePont(ax, ay, 0), MakePont(bx, by, 0), MakePont(cx, cy, 0));
}

inline int32_t OrientXY(const int32_t* a, const int32_t* b, const int32_t* c) {
  return Orient(a[0], a[1], b[0], b[1], c[0], c[1]);
}

// One value of the test input, checked mode.
int32_t ReadInputValue() {
  int32_t value;
  ReadInteger(InputFile, value);
  if (ErrorNumber != 0) CheckErrorNumber();
  return value;
}

void SkipInputLine() {
  SkipLine(InputFile);
  if (ErrorNumber != 0) CheckErrorNumber();
}

// The points 1..n into Coords, batches of the common line form at a time
// and any other line by the three operations, `read` kept at the number
// stored so that a fatal error names the point it stopped at; `box` the box
// of them.
[[gnu::always_inline]] inline void ReadPoints(int32_t n, BoundingBox& box, int32_t& read) {
  const int32_t kBatch = 512;
  for (int32_t i = 1; i <= n;) {
    const int32_t wanted = n - i + 1 < kBatch ? n - i + 1 : kBatch;
    const int32_t lines = ReadIntegerPairs(InputFile, &Coords[2 * i], wanted);
    ExtendBoxByPoints(box, &Coords[2 * i], lines);
    i += lines;
    read = i - 1;
    if (lines < wanted) {
      const int32_t x = ReadInputValue();
      const int32_t y = ReadInputValue();
      SkipInputLine();
      Coords[2 * i] = x;
      Coords[2 * i + 1] = y;
      ExtendBox(box, MakePont(x, y, i));
      read = i;
      i++;
    }
  }
}

bool WithinSafe(const BoundingBox& box) {
  return box.MinX >= -kSafeCoordinate && box.MaxX <= kSafeCoordinate &&
         box.MinY >= -kSafeCoordinate && box.MaxY <= kSafeCoordinate;
}

// The answer's read that failed or gave a value outside its range.
void NoteRead(WitnessKind kind, uint16_t error, const TokenNote& note) {
  W.Kind = kind;
  W.ReadError = error;
  W.TokenStart = note.Start;
  W.Token = note.Token;
  W.AnswerEnd = OutputFile.BufferStart + OutputFile.Position;
  W.EndMarker = OutputFile.Position < OutputFile.DataEnd &&
                OutputFile.Buffer[OutputFile.Position] == kEndMarker;
}

// The count and the list, unchecked mode. False, with the witness, at the
// first value that is not what the answer needs: a count outside 1..n
// (then no list is read), an index that is no integer, is missing, or is
// not a point number. The list is the h values after the count, as the
// count says; what follows them is not read.
[[gnu::always_inline]] inline bool ReadAnswer() {
  W.Stage = kStageAnswer;
  TokenNote note;
  int32_t h;
  ReadIntegerNoted(OutputFile, h, note);
  uint16_t error = TakeErrorNumber();
  if (error != 0) {
    NoteRead(kWitnessFormat, error, note);
    EndRead(OutputFile);
    return false;
  }
  W.CountRead = true;
  W.Count = h;
  if (h < 1 || h > W.N) {
    NoteRead(note.Start < 0 ? kWitnessNoCount : kWitnessBadCount, 0, note);
    EndRead(OutputFile);
    return false;
  }
  for (int32_t k = 0; k < h; k++) {
    int32_t c;
    ReadIntegerNoted(OutputFile, c, note);
    error = TakeErrorNumber();
    W.Position = k;
    if (error != 0) {
      NoteRead(kWitnessIndexFormat, error, note);
      EndRead(OutputFile);
      return false;
    }
    if (c < 1 || c > W.N) {
      NoteRead(note.Start < 0 ? kWitnessListEnds : kWitnessBadIndex, 0, note);
      CornerIndex[k] = c;
      W.CornersRead = k + 1;
      EndRead(OutputFile);
      return false;
    }
    CornerIndex[k] = c;
    W.CornersRead = k + 1;
  }
  EndRead(OutputFile);
  // The corners' coordinates gathered after the reads, many loads at a time.
  for (int32_t k = 0; k < h; k++) {
    CornerXY[2 * k] = Coords[2 * CornerIndex[k]];
    CornerXY[2 * k + 1] = Coords[2 * CornerIndex[k] + 1];
  }
  return true;
}

bool SameXY(const int32_t* a, const int32_t* b) { return a[0] == b[0] && a[1] == b[1]; }

// c lies in the closed box spanned by a and b (for a c on their line: on
// the closed segment).
bool InBoxOf(const int32_t* a, const int32_t* b, const int32_t* c) {
  return std::min(a[0], b[0]) <= c[0] && c[0] <= std::max(a[0], b[0]) &&
         std::min(a[1], b[1]) <= c[1] && c[1] <= std::max(a[1], b[1]);
}

// h = 1: every point has the corner's coordinates.
void JudgeOne() {
  const int32_t* corner = &CornerXY[0];
  for (int32_t e = 1; e <= W.N; e++) {
    if (!SameXY(&Coords[2 * e], corner)) {
      W.Kind = kWitnessNotAllEqual;
      W.Point = e;
      return;
    }
  }
  W.Kind = kWitnessCorrect;
}

// h = 2: two distinct ends, every point on the closed segment between them.
void JudgeTwo() {
  const int32_t* a = &CornerXY[0];
  const int32_t* b = &CornerXY[2];
  if (SameXY(a, b)) {
    W.Kind = kWitnessSameEnds;
    return;
  }
  W.Stage = kStageScan;
  for (int32_t e = 1; e <= W.N; e++) {
    const int32_t* p = &Coords[2 * e];
    if (OrientXY(a, b, p) != 0) {
      W.Kind = kWitnessOffLine;
      W.Point = e;
      return;
    }
    if (!InBoxOf(a, b, p)) {
      // On the line beyond one end: the end it lies beyond is no end.
      W.Kind = kWitnessBeyondEnd;
      W.Point = e;
      W.Position = InBoxOf(p, b, a) ? 0 : 1;
      return;
    }
  }
  W.Kind = kWitnessCorrect;
}

// An edge's direction lies in the upper half of the turn: angle in [0, pi).
inline bool Upper(int64_t dx, int64_t dy) { return dy > 0 || (dy == 0 && dx > 0); }

// h >= 3: the turn at every corner, and how many times the edges' direction
// goes around. With every turn strictly one way, each step turns the
// direction by less than a half turn, so it passes from the lower half of
// the turn to the upper one exactly once for each time around. True when
// every turn is strictly left and the polygon goes around once.
bool JudgeTurns(int32_t h) {
  W.Stage = kStageTurns;
  int32_t lefts = 0, rights = 0, firstFault = -1, passes = 0;
  for (int32_t k = 0; k < h; k++) {
    const int32_t* prev = &CornerXY[2 * (k == 0 ? h - 1 : k - 1)];
    const int32_t* here = &CornerXY[2 * k];
    const int32_t* next = &CornerXY[2 * (k == h - 1 ? 0 : k + 1)];
    const int32_t sign = OrientXY(prev, here, next);
    if (sign > 0) {
      lefts++;
    } else {
      if (sign < 0) rights++;
      if (firstFault < 0) firstFault = k;
    }
    const bool before = Upper(static_cast<int64_t>(here[0]) - prev[0],
                              static_cast<int64_t>(here[1]) - prev[1]);
    const bool after = Upper(static_cast<int64_t>(next[0]) - here[0],
                             static_cast<int64_t>(next[1]) - here[1]);
    passes += !before && after;
  }
  if (lefts == h) {
    if (passes == 1) return true;
    W.Kind = kWitnessWinds;
    W.Winding = passes;
    return false;
  }
  if (rights == h && passes == 1) {
    W.Kind = kWitnessClockwise;
    return false;
  }
  W.Kind = kWitnessTurn;
  W.Position = firstFault;
  const int32_t k = firstFault;
  const int32_t* prev = &CornerXY[2 * (k == 0 ? h - 1 : k - 1)];
  const int32_t* here = &CornerXY[2 * k];
  const int32_t* next = &CornerXY[2 * (k == h - 1 ? 0 : k + 1)];
  if (OrientXY(prev, here, next) < 0)
    W.Turn = kTurnRight;
  else if (SameXY(here, prev) || SameXY(here, next))
    W.Turn = kTurnRepeated;
  else if (InBoxOf(prev, next, here))
    W.Turn = kTurnBetween;
  else
    W.Turn = kTurnBack;
  return false;
}

// The edge of the convex polygon CornerXY[0..h-1] (counter-clockwise, h >= 3)
// that p lies strictly outside of, or -1 when p lies inside or on the
// border. p lies in the fan of triangles from corner 0: outside the first
// or last edge, or in the wedge between the rays to corners lo and lo + 1
// found by the binary search, where it is inside exactly when it lies left
// of or on the edge lo -> lo + 1.
inline int32_t EdgeOutside(const int32_t* v, int32_t h, const int32_t* p) {
  if (OrientXY(v, v + 2, p) < 0) return 0;
  if (OrientXY(v, v + 2 * (h - 1), p) > 0) return h - 1;
  int32_t lo = 1, hi = h - 1;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (OrientXY(v, v + 2 * mid, p) >= 0)
      lo = mid;
    else
      hi = mid;
  }
  return OrientXY(v + 2 * lo, v + 2 * (lo + 1), p) < 0 ? lo : -1;
}

// An axis-parallel rectangle that lies inside the convex polygon of the
// list: a point in it is inside, decided by four comparisons. Its four
// corners are tested by EdgeOutside, exactly, and by convexity the whole
// rectangle lies inside when they do; the first of a few rectangles about
// the centre of the points' box, shrinking, that passes. None (Valid false)
// when no try passes. Only where the signs need no checks, so that the
// tries end no run.
struct InnerBox {
  bool Valid;
  int32_t MinX, MaxX, MinY, MaxY;
};

InnerBox FindInnerBox(int32_t h, const BoundingBox& box) {
  static const int kPercents[] = {100, 96, 92, 88, 84, 80, 76, 72, 68, 64, 60, 50, 40, 30};
  const int64_t cx = box.MinX + (box.MaxX - box.MinX) / 2;
  const int64_t cy = box.MinY + (box.MaxY - box.MinY) / 2;
  for (int percent : kPercents) {
    const int64_t dx = (box.MaxX - box.MinX) / 2 * percent / 100;
    const int64_t dy = (box.MaxY - box.MinY) / 2 * percent / 100;
    const InnerBox r = {true, static_cast<int32_t>(cx - dx), static_cast<int32_t>(cx + dx),
                        static_cast<int32_t>(cy - dy), static_cast<int32_t>(cy + dy)};
    const int32_t corners[8] = {r.MinX, r.MinY, r.MaxX, r.MinY, r.MaxX, r.MaxY, r.MinX, r.MaxY};
    bool inside = true;
    for (int k = 0; k < 4 && inside; k++) inside = EdgeOutside(CornerXY, h, &corners[2 * k]) < 0;
    if (inside) return r;
  }
  return InnerBox{false, 1, 0, 1, 0};
}

// The polygon's two chains between its least corner (least x, then least
// y) and its greatest (greatest x, then greatest y), each in increasing x
// with its vertical edge at the end left out, and for each of kSlices
// slices of the x range (SliceOf) the first edge of each chain that reaches
// into it.
// A point whose x lies within the range lies inside or on the polygon
// exactly when it lies on or above the lower chain's edge over its x and on
// or below the upper chain's: two signs after a short walk from its slice's
// edge. It decides only points inside; for any other the binary search
// finds the edge it lies beyond.
const int32_t kSlices = 4096;
struct SliceChain {
  int32_t Count;  // vertices, at least 2
  int32_t First[kSlices];
};
// Both chains' vertices, the lower's first: h + 2 of them at most.
int32_t ChainXY[2 * (kMaxPoints + 2)];
int32_t* LowerXY = ChainXY;
int32_t* UpperXY = ChainXY;
SliceChain gLower, gUpper;
int64_t gSliceMinX, gSliceWidth;

// The slices are 2^gSliceShift units of x wide, the fewest of that width
// that cover the range (at most kSlices), so that a point's slice is a
// shift of its x's distance from the least corner.
int32_t gSliceShift;

inline int64_t SliceStart(int32_t slice) {
  return gSliceMinX + (static_cast<int64_t>(slice) << gSliceShift);
}

// The slice of x, clamped to the table: x outside the range has the nearer
// end's (a distance below the least corner wraps around to the top), and
// the walk of EdgeOver goes from its edge to the one over x either way.
inline int32_t SliceOf(int64_t x) {
  const uint32_t d = (static_cast<uint32_t>(x) - static_cast<uint32_t>(gSliceMinX)) >> gSliceShift;
  return d < static_cast<uint32_t>(kSlices) ? static_cast<int32_t>(d) : kSlices - 1;
}

// The chain's vertices from corner `from` onwards in list order to corner
// `to` (into xy, reversed when `reverse`), and its slices' first edges.
void MakeChain(int32_t h, int32_t from, int32_t to, bool reverse, int32_t* xy, SliceChain& chain) {
  int32_t count = 0;
  for (int32_t k = from;; k = k + 1 == h ? 0 : k + 1) {
    xy[2 * count] = CornerXY[2 * k];
    xy[2 * count + 1] = CornerXY[2 * k + 1];
    count++;
    if (k == to) break;
  }
  if (reverse) {
    for (int32_t i = 0, j = count - 1; i < j; i++, j--) {
      std::swap(xy[2 * i], xy[2 * j]);
      std::swap(xy[2 * i + 1], xy[2 * j + 1]);
    }
  }
  // A vertical edge stands only at the chain's right end (the lower chain)
  // or its left end (the upper chain, before the reversal its right end).
  if (xy[2 * (count - 1)] == xy[2 * (count - 2)]) count--;
  if (xy[0] == xy[2]) {
    for (int32_t i = 0; i + 1 < count; i++) {
      xy[2 * i] = xy[2 * i + 2];
      xy[2 * i + 1] = xy[2 * i + 3];
    }
    count--;
  }
  chain.Count = count;
  int32_t edge = 0;
  for (int32_t slice = 0; slice < kSlices; slice++) {
    const int64_t start = SliceStart(slice);
    while (edge < count - 2 && xy[2 * (edge + 1)] < start) edge++;
    chain.First[slice] = edge;
  }
}

void MakeChains(int32_t h) {
  int32_t least = 0, most = 0;
  for (int32_t k = 1; k < h; k++) {
    const int32_t* v = &CornerXY[2 * k];
    const int32_t* l = &CornerXY[2 * least];
    const int32_t* m = &CornerXY[2 * most];
    if (v[0] < l[0] || (v[0] == l[0] && v[1] < l[1])) least = k;
    if (v[0] > m[0] || (v[0] == m[0] && v[1] > m[1])) most = k;
  }
  gSliceMinX = CornerXY[2 * least];
  gSliceWidth = static_cast<int64_t>(CornerXY[2 * most]) - gSliceMinX;
  gSliceShift = 0;
  while ((static_cast<int64_t>(kSlices) << gSliceShift) < gSliceWidth + 1) gSliceShift++;
  MakeChain(h, least, most, false, LowerXY, gLower);
  UpperXY = LowerXY + 2 * gLower.Count;
  MakeChain(h, most, least, true, UpperXY, gUpper);
}

// An edge of a chain over x (its ends' x at x or either side of it), found
// by walking from the slice's first edge.
inline const int32_t* EdgeOver(const int32_t* xy, const SliceChain& chain, int64_t x) {
  int32_t edge = chain.First[SliceOf(x)];
  while (edge > 0 && xy[2 * edge] > x) edge--;
  while (xy[2 * (edge + 1)] < x) edge++;
  return &xy[2 * edge];
}

// p lies inside the polygon or on its border, by the two chains; false
// also for points this does not decide.
inline bool InsideByChains(const int32_t* p) {
  const int64_t x = p[0];
  if (x < gSliceMinX || x > gSliceMinX + gSliceWidth) return false;
  const int32_t* lower = EdgeOver(LowerXY, gLower, x);
  const int32_t* upper = EdgeOver(UpperXY, gUpper, x);
  // The upper chain runs right to left around the polygon.
  return OrientXY(lower, lower + 2, p) >= 0 && OrientXY(upper + 2, upper, p) >= 0;
}

// For each slice of the x range, a rectangle inside the polygon over the
// slice: a point in its slice's rectangle is inside, decided by four
// comparisons with no walk and no sign. Over the slice's x range [a, b] the lower chain
// (convex) is highest at a or b and the upper chain (concave) lowest at a
// or b, so the rectangle from the higher of the lower chain's heights to
// the lower of the upper chain's lies inside. The heights are found in
// floating point, near enough, and the rectangle's four corners are then
// tested by the chains' exact signs: by convexity it lies inside when they
// do; a slice whose corners fail holds no rectangle (XMin > XMax). Made
// after the chains, only where the signs need no checks.
struct Slab {
  int32_t XMin, XMax, YMin, YMax;
};
Slab gSlabs[kSlices];

// The chain's height over x, near enough.
double HeightOver(const int32_t* xy, const SliceChain& chain, int64_t x) {
  const int32_t* e = EdgeOver(xy, chain, x);
  if (e[2] == e[0]) return e[1];
  return e[1] + static_cast<double>(static_cast<int64_t>(e[3]) - e[1]) *
                    static_cast<double>(x - e[0]) /
                    static_cast<double>(static_cast<int64_t>(e[2]) - e[0]);
}

void MakeSlabs() {
  for (int32_t slice = 0; slice < kSlices; slice++) {
    Slab& slab = gSlabs[slice];
    slab = Slab{1, 0, 1, 0};
    const int64_t a = SliceStart(slice);
    if (a > gSliceMinX + gSliceWidth) continue;
    const int64_t last = a + (int64_t{1} << gSliceShift) - 1;
    const int64_t b = last < gSliceMinX + gSliceWidth ? last : gSliceMinX + gSliceWidth;
    const double low = std::max(HeightOver(LowerXY, gLower, a), HeightOver(LowerXY, gLower, b));
    const double high = std::min(HeightOver(UpperXY, gUpper, a), HeightOver(UpperXY, gUpper, b));
    // Rounded inwards (a conversion cuts towards 0); the heights lie within
    // the corners' y, so within 32 bits.
    int64_t yMin = static_cast<int64_t>(low), yMax = static_cast<int64_t>(high);
    yMin += static_cast<double>(yMin) < low;
    yMax -= static_cast<double>(yMax) > high;
    if (yMin > yMax) continue;
    const int32_t x0 = static_cast<int32_t>(a), x1 = static_cast<int32_t>(b);
    const int32_t y0 = static_cast<int32_t>(yMin), y1 = static_cast<int32_t>(yMax);
    const int32_t corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    bool inside = true;
    for (int k = 0; k < 4 && inside; k++) inside = InsideByChains(&corners[2 * k]);
    if (inside) slab = Slab{x0, x1, y0, y1};
  }
}

// The slab of x: any slab would do, as the rectangle itself is tested.
inline const Slab& SlabOf(int32_t x) { return gSlabs[SliceOf(x)]; }


// Every point inside the convex polygon of the list or on its border. The
// points are taken in blocks: for each the cheap answers first, with no
// decision per point (in the inner rectangle, or a corner of the list), and
// the binary search only for the others, in order, so that the first point
// outside is the same as one point after the other would find.
void JudgeScan(int32_t h, const BoundingBox& box) {
  W.Stage = kStageScan;
  // The points that are corners of the list: inside by themselves.
  for (int32_t k = 0; k < h; k++) IsCorner[CornerIndex[k]] = 1;
  const InnerBox r = gSafe ? FindInnerBox(h, box) : InnerBox{false, 1, 0, 1, 0};
  // The chains are made for the first point that needs them: none when
  // every point is a corner of the list or in the rectangle; the slabs
  // once the chains have judged as many points as there are slabs, so that
  // a test that leaves a few points to the chains does not pay for them.
  bool chains = false;
  bool slabs = false;
  int32_t chainPoints = 0;
  const int32_t kBlock = 256;
  uint8_t known[kBlock];
  uint8_t others[kBlock];
  static_assert(kBlock <= 256, "a place in a block fits a byte");
  const uint32_t width = static_cast<uint32_t>(r.MaxX) - static_cast<uint32_t>(r.MinX);
  const uint32_t height = static_cast<uint32_t>(r.MaxY) - static_cast<uint32_t>(r.MinY);
  W.Kind = kWitnessCorrect;
  for (int32_t e = 1; e <= W.N; e += kBlock) {
    const int32_t count = W.N - e + 1 < kBlock ? W.N - e + 1 : kBlock;
    const int32_t* xy = &Coords[2 * e];
    const uint8_t* corner = &IsCorner[e];
    // x within MinX..MaxX as one unsigned comparison of the differences,
    // which wrap around below MinX; an empty rectangle holds nothing.
    uint32_t unknown = 0;
    for (int32_t i = 0; i < count; i++) {
      const uint32_t x = static_cast<uint32_t>(xy[2 * i]) - static_cast<uint32_t>(r.MinX);
      const uint32_t y = static_cast<uint32_t>(xy[2 * i + 1]) - static_cast<uint32_t>(r.MinY);
      known[i] = static_cast<uint8_t>(((x <= width) & (y <= height) & r.Valid) | corner[i]);
    }
    // The others' places in order, without a branch per point; once made,
    // the slabs decide most of them, and the list keeps the rest in order.
    for (int32_t i = 0; i < count; i++) {
      others[unknown] = static_cast<uint8_t>(i);
      unknown += known[i] == 0;
    }
    if (slabs) {
      uint32_t left = 0;
      for (uint32_t k = 0; k < unknown; k++) {
        const int32_t i = others[k];
        const int32_t x = xy[2 * i], y = xy[2 * i + 1];
        const Slab& slab = SlabOf(x);
        others[left] = static_cast<uint8_t>(i);
        left += ((x >= slab.XMin) & (x <= slab.XMax) & (y >= slab.YMin) & (y <= slab.YMax)) == 0;
      }
      unknown = left;
    }
    for (uint32_t k = 0; k < unknown; k++) {
      const int32_t i = others[k];
      if (gSafe) {
        if (!chains) MakeChains(h);
        chains = true;
        if (!slabs && ++chainPoints == kSlices) {
          MakeSlabs();
          slabs = true;
        }
        if (InsideByChains(&xy[2 * i])) continue;
      }
      const int32_t edge = EdgeOutside(CornerXY, h, &xy[2 * i]);
      if (edge >= 0) {
        W.Kind = kWitnessPointOutside;
        W.Point = e + i;
        W.Position = edge;
        break;
      }
    }
    if (W.Kind != kWitnessCorrect) break;
  }
  for (int32_t k = 0; k < h; k++) IsCorner[CornerIndex[k]] = 0;
}

void JudgeList(const BoundingBox& box) {
  const int32_t h = W.Count;
  if (h == 1) return JudgeOne();
  if (h == 2) return JudgeTwo();
  if (JudgeTurns(h)) JudgeScan(h, box);
}

// The key of a point: (x, y) order as an unsigned order of 64 bits.
inline uint64_t KeyOf(int32_t x, int32_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x) ^ 0x80000000u) << 32) |
         (static_cast<uint32_t>(y) ^ 0x80000000u);
}
inline int64_t KeyX(uint64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
}
inline int64_t KeyY(uint64_t key) {
  return static_cast<int32_t>(static_cast<uint32_t>(key) ^ 0x80000000u);
}
inline int32_t OrientKeys(uint64_t a, uint64_t b, uint64_t c) {
  return Orient(KeyX(a), KeyY(a), KeyX(b), KeyY(b), KeyX(c), KeyY(c));
}

// The number of the hull's corners: 1 when all points are equal, 2 when
// they lie on one line, else the corners of the monotone chain over the
// distinct points in (x, y) order, which pops every point at which the chain
// does not turn strictly left.
int32_t HullCountOf(int32_t n) {
  W.Stage = kStageCount;
  for (int32_t i = 0; i < n; i++) Keys[i] = KeyOf(Coords[2 * i + 2], Coords[2 * i + 3]);
  std::sort(Keys, Keys + n);
  const int32_t m = static_cast<int32_t>(std::unique(Keys, Keys + n) - Keys);
  if (m == 1) return 1;
  int32_t k = 0;
  for (int32_t i = 0; i < m; i++) {
    while (k >= 2 && OrientKeys(Chain[k - 2], Chain[k - 1], Keys[i]) <= 0) k--;
    Chain[k++] = Keys[i];
  }
  const int32_t lower = k + 1;
  for (int32_t i = m - 2; i >= 0; i--) {
    while (k >= lower && OrientKeys(Chain[k - 2], Chain[k - 1], Keys[i]) <= 0) k--;
    Chain[k++] = Keys[i];
  }
  return k - 1;
}

// The list's verdict for each kind of witness.
HullVerdict ListVerdict(WitnessKind kind) {
  switch (kind) {
    case kWitnessCorrect: return kHullCorrect;
    case kWitnessFormat:
    case kWitnessIndexFormat: return kHullFormat;
    case kWitnessNoCount:
    case kWitnessBadCount: return kHullBadCount;
    case kWitnessListEnds:
    case kWitnessBadIndex: return kHullBadIndex;
    case kWitnessSameEnds: return kHullExtraCorner;
    case kWitnessTurn: return W.Turn == kTurnRight ? kHullNotConvex : kHullExtraCorner;
    case kWitnessWinds: return kHullNotConvex;
    case kWitnessClockwise: return kHullClockwise;
    case kWitnessNotAllEqual:
    case kWitnessOffLine:
    case kWitnessBeyondEnd:
    case kWitnessPointOutside: return kHullPointOutside;
    case kWitnessNone:
    case kWitnessBadPointCount:
    case kWitnessFatal: break;
  }
  return kHullBadPointCount;
}

void Record(int32_t item, HullVerdict verdict) {
  SetVerdict(item, kHullVerdicts[verdict]);
  if (verdict == kHullCorrect) SetResult(item, 1);
}

}  // namespace

const VerdictRow kHullVerdicts[kHullVerdictCount] = {
    {kClassCorrect, "HELYES", false},
    {kClassFormat, "HIBA: Output form\xE1tum hiba!", false},
    {kClassWrong, "HIBA: rossz a cs\xFA" "csok sz\xE1ma!", false},
    {kClassWrong, "HIBA: hib\xE1s cs\xFA" "cssz\xE1m!", false},
    {kClassWrong, "HIBA: hib\xE1s pont sorsz\xE1m!", false},
    {kClassWrong, "HIBA: f\xF6l\xF6sleges cs\xFA" "cs a list\xE1" "ban!", false},
    {kClassWrong, "HIBA: a soksz\xF6g nem konvex!", false},
    {kClassWrong, "HIBA: a cs\xFA" "csok az \xF3ramutat\xF3 j\xE1r\xE1sa szerint k\xF6vetik egym\xE1st!",
     false},
    {kClassWrong, "HIBA: van a soksz\xF6g\xF6n k\xEDv\xFCli pont!", false},
    // A count beyond the point set would have the check read outside it: a
    // problem of the test, not of the contestant.
    {kClassTestProblem, "TEST ERROR: Invalid number of points", false},
};

const VerdictRow* HullVerdictOf(const uint8_t* bytes, int32_t length) {
  const VerdictRow* row = FindVerdict(kHullVerdicts, kHullVerdictCount, bytes, length);
  return row != nullptr ? row
                        : FindVerdict(kFrameworkVerdicts, kFrameworkVerdictCount, bytes, length);
}

bool PointCountSound(int32_t n) { return n >= 1 && n <= kMaxPoints; }

const HullWitness& LastWitness() { return W; }

Pont TestPoint(int32_t i) { return MakePont(Coords[2 * i], Coords[2 * i + 1], i); }

const int32_t* Corners() { return CornerIndex; }

void NoteFatalInCheck(uint16_t number) {
  // The count of a wrong list comes after the list's own witness: its
  // fatal error replaces that.
  if (!gJudging || (W.Kind != kWitnessNone && W.Stage != kStageCount)) return;
  W.Kind = kWitnessFatal;
  W.Fatal = number;
  W.FatalOffset = InputFile.BufferStart + InputFile.Position;
}

namespace {

// The check in its steps: the test, the answer, the list, the count.
void Judge() {
  W = HullWitness{};
  W.Kind = kWitnessNone;
  W.Stage = kStageHeader;
  W.TokenStart = -1;
  const int32_t n = ReadInputValue();
  SkipInputLine();
  W.N = n;
  const bool oneItem = Task.ItemCount == 1;
  if (!PointCountSound(n)) {
    W.Kind = kWitnessBadPointCount;
    Record(1, kHullBadPointCount);
    if (!oneItem) Record(2, kHullBadPointCount);
    return;
  }
  W.Stage = kStagePoints;
  PreferLargePages(n);
  BoundingBox box = EmptyBox();
  ReadPoints(n, box, W.PointsRead);
  gSafe = WithinSafe(box);

  if (ReadAnswer()) JudgeList(box);
  const HullVerdict list = ListVerdict(W.Kind);
  if (W.Kind == kWitnessFormat) {
    Record(1, kHullFormat);
    if (!oneItem) Record(2, kHullFormat);
    return;
  }
  // A right list is the hull, so its length is the hull's count.
  W.HullCount = W.Kind == kWitnessCorrect ? W.Count : HullCountOf(n);
  W.HullCountKnown = true;
  if (oneItem) {
    Record(1, list);
    return;
  }
  Record(1, W.Count == W.HullCount ? kHullCorrect : kHullWrongCount);
  Record(2, list);
}

}  // namespace

void CheckTest() {
  gJudging = true;
  Judge();
  gJudging = false;
}

}  // namespace hull
