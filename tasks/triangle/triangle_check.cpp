#include "tasks/triangle/triangle.h"

#include <utility>

#include "tasks/triangle/witness_notes.h"
#include "geom/geom.h"
#include "kvalor/kvalor.h"
#include "textio/platform.h"

namespace {

// The points of the test being judged, point i = 1..n at Coords[2i] (x)
// and Coords[2i + 1] (y), as read: 32-bit values, kept at 8 bytes a point
// so that the scan and the reading go over a third of the memory (and a
// run of one test touches a third of the pages). Point 0 is unused. Filled
// afresh for every test, never copied. They are the platform's large area,
// which shares its large pages with the block the test input is read
// through: a run of one large test (a door's) fills both with a few page
// faults instead of one every 4 KiB (PreferLargePages).
static_assert(2 * kPontHalmazMeret * sizeof(int32_t) <= kPlatformLargeAreaBytes,
              "the points fit the large area");
int32_t* const Coords = reinterpret_cast<int32_t*>(PlatformLargeArea());

// Asks for large pages before the first test that fills enough of the
// array for them to pay (filling a large page costs about as much as 20
// faults of small ones); a run whose first test is small keeps small pages,
// which is no loss for it. The open of a large test input has asked
// already.
void PreferLargePages(int32_t n) {
  const int32_t kWorthPoints = 16384;  // 128 KiB of points, 32 small pages
  if (n >= kWorthPoints) PlatformPreferLargeArea();
}

// The same points as a point set, P[1..Widened], made only when the
// witness asks for them (TestPoints): a correct answer never touches it.
PontHalmaz P;
int32_t Widened = 0;

Pont PointAt(int32_t index) {
  Pont p;
  p.x = Coords[2 * index];
  p.y = Coords[2 * index + 1];
  p.Sorszam = index;
  return p;
}

void Verdict(TriangleVerdict verdict) { SetVerdict(1, kTriangleVerdicts[verdict]); }

// One value of the test input, in checked mode. The number is looked at
// here first, so that the common case makes no call for it; a failure is
// taken by CheckErrorNumber from this statement as before.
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

Pont MakePont(int32_t x, int32_t y, int32_t number) {
  Pont p;
  p.x = x;
  p.y = y;
  p.Sorszam = number;
  return p;
}

// Reads the points 1..n of the test input into Coords, each line x and y and the
// line skip, in checked mode, and sets `box` to the box of them; `read` is kept
// at the number of points stored, so that a fatal error while reading names
// the point it stopped at. The lines of the common form come from the
// reader in batches, each exactly as the three operations would read it;
// any other line, and one whose end the reader cannot see without asking
// the system, is read by the three operations with their checks, after the
// batch before it is stored. Always inlined, so that a fatal report names
// CheckTest as the caller of the failing check, as it did when this loop
// was written out there.
[[gnu::always_inline]] inline void ReadPoints(int32_t n, BoundingBox& box, int32_t& read) {
  const int32_t kBatch = 512;
  for (int32_t i = 1; i <= n;) {
    const int32_t wanted = n - i + 1 < kBatch ? n - i + 1 : kBatch;
    const int32_t lines = ReadIntegerPairs(InputFile, &Coords[2 * i], wanted);
    // The batch's box while its points are still in the nearest cache.
    ExtendBoxByPoints(box, &Coords[2 * i], lines);
    i += lines;
    read = i - 1;
    // Fewer than asked for: the next line is not for the batch as the
    // buffer stands, and is read one operation at a time.
    if (lines < wanted) {
      int32_t x = ReadInputValue();
      int32_t y = ReadInputValue();
      SkipInputLine();
      Coords[2 * i] = x;
      Coords[2 * i + 1] = y;
      ExtendBox(box, MakePont(x, y, i));
      read = i;
      i++;
    }
  }
}

// Irany(p1, p2, p) for a point p of the set, which lies in the box that
// `line` was prepared for: the unchecked form where no step of the checked
// one can overflow, else the checked call itself, made from here, so that
// an overflow ends the run at the same test of the same point as ever.
[[gnu::always_inline]] inline int32_t Side(const PreparedLine& line, const Pont& p1, const Pont& p2,
                                           const Pont& p) {
  return line.NoOverflow ? IranyUnchecked(line, p) : Irany(p1, p2, p);
}

// The test's first line and its points, in checked mode, into the witness,
// Coords and `box` (empty before; the box of all points after, for the
// scan's orientation tests). False, with the test-data verdict and before any point is read,
// when the first line makes the test unusable. The test data is trusted by
// the task's rules, but a count beyond the point set, or a corner that is
// not one of the points, would have the check read outside Coords or judge on
// points the test never gave; so would a = b: the triangle would be
// degenerate, and every answer would be judged wrong for the test's fault.
[[gnu::always_inline]] inline bool ReadTest(TriangleWitness& w, BoundingBox& box) {
  const int32_t n = ReadInputValue();
  const int32_t qx = ReadInputValue();
  const int32_t qy = ReadInputValue();
  const int32_t a = ReadInputValue();
  const int32_t b = ReadInputValue();
  SkipInputLine();
  w.N = n;
  w.Q = MakePont(qx, qy, 0);
  w.A = a;
  w.B = b;
  const TestDataFault fault = TestDataRule(n, a, b);
  if (fault == kTestDataPointCount) {
    Verdict(kTriangleBadPointCount);
    w.Kind = kWitnessBadPointCount;
    return false;
  }
  if (fault != kTestDataSound) {
    Verdict(kTriangleBadCornerIndex);
    WitnessBadCorner(fault);
    return false;
  }
  w.Stage = kStagePoints;
  PreferLargePages(n);
  ReadPoints(n, box, w.PointsRead);
  return true;
}

// The contestant's answer c, into the witness. False, with its verdict,
// when it is not a number or not a third corner: outside 1..n, or a or b.
[[gnu::always_inline]] inline bool ReadAnswer(TriangleWitness& w) {
  w.Stage = kStageAnswer;
  int32_t c;
  // The read notes the answer's token, so that a wrong one can be shown.
  TokenNote note;
  ReadIntegerNoted(OutputFile, c, note);
  EndRead(OutputFile);
  w.C = c;
  uint16_t readError = TakeErrorNumber();
  if (readError != 0) {
    Verdict(kTriangleFormat);
    WitnessAnswer(kWitnessFormat, readError, note, OutputFile);
    return false;
  }
  if (c < 1 || c > w.N) {
    Verdict(kTriangleBadIndex);
    WitnessAnswer(kWitnessBadIndex, 0, note, OutputFile);
    return false;
  }
  if (c == w.A || c == w.B) {
    Verdict(kTriangleCornerRepeated);
    w.Kind = kWitnessCornerRepeated;
    w.Corner = c == w.A ? 'a' : 'b';
    return false;
  }
  return true;
}

// True when every orientation test of p against the sides A -> B, B -> C,
// C -> A, `orient(side, from, to, p)` with side 0, 1, 2, is at least
// `least`: 1 for strictly inside a counter-clockwise triangle, 0 for inside
// or on its border. The sides are tested in that order, a failing one
// stopping the rest, so that an overflow ends the run at the same test as
// ever.
template <typename Orient>
[[gnu::always_inline]] inline bool WithinSides(const Pont& A, const Pont& B, const Pont& C,
                                               const Pont& p, int32_t least,
                                               const Orient& orient) {
  return orient(0, A, B, p) >= least && orient(1, B, C, p) >= least &&
         orient(2, C, A, p) >= least;
}

// Judges the triangle a, b, c of a test and an answer that both read well:
// the corners ordered counter-clockwise, q strictly inside, then no other
// point inside or on the border. Gives the verdict and the result.
[[gnu::always_inline]] inline void Judge(TriangleWitness& w, const BoundingBox& box) {
  w.Stage = kStageCorners;
  int32_t a = w.A, b = w.B;
  const int32_t c = w.C, n = w.N;
  const Pont q = w.Q;
  Pont A = PointAt(a);
  Pont B = PointAt(b);
  const Pont C = PointAt(c);
  // The corners' turn, tested once in the test's own order: the witness
  // takes collinearity from here, since the same test with a and b
  // exchanged may overflow where this one did not.
  const int32_t turn = Irany(A, B, C);
  w.Collinear = turn == 0;
  if (turn < 0) {
    // Clockwise corners: exchange a and b so that A, B, C run
    // counter-clockwise and "inside" means "to the left of every side".
    std::swap(A, B);
    std::swap(a, b);
    w.Clockwise = true;
  }

  w.Stage = kStageQ;
  auto checked = [](int32_t, const Pont& from, const Pont& to, const Pont& p)
      __attribute__((always_inline)) { return Irany(from, to, p); };
  if (!WithinSides(A, B, C, q, 1, checked)) {
    Verdict(kTriangleQOutside);
    WitnessQOutside(A, B, C, q);
    return;
  }

  w.Stage = kStageScan;
  const PreparedLine sides[3] = {PrepareLine(A, B, box), PrepareLine(B, C, box),
                                 PrepareLine(C, A, box)};
  auto prepared = [&sides](int32_t side, const Pont& from, const Pont& to, const Pont& p)
      __attribute__((always_inline)) { return Side(sides[side], from, to, p); };
  // Where no test against any side can overflow, a point's three tests are
  // made together; otherwise one by one, each stopping the rest.
  const PreparedTriangle abc = PrepareTriangle(sides[0], sides[1], sides[2], box);
  // The points in their order, the corners left out: the scan runs over the
  // ranges between the corners' indexes, with no test of the index per point.
  int32_t corners[3] = {a, b, c};
  if (corners[0] > corners[1]) std::swap(corners[0], corners[1]);
  if (corners[1] > corners[2]) std::swap(corners[1], corners[2]);
  if (corners[0] > corners[1]) std::swap(corners[0], corners[1]);
  int32_t e = 1;
  for (int32_t range = 0; range <= 3; range++) {
    const int32_t last = range < 3 ? corners[range] - 1 : n;
    if (abc.NoOverflow && e <= last) {
      // No test can overflow: the points are taken in blocks, with no
      // decision per point, up to the first one inside.
      e += FirstInTriangleUnchecked(abc, &Coords[2 * e], last - e + 1);
      if (e <= last) {
        Verdict(kTrianglePointInside);
        WitnessPointInside(A, B, C, PointAt(e), e, q);
        return;
      }
    }
    for (; e <= last; e++) {
      const Pont p = PointAt(e);
      if (WithinSides(A, B, C, p, 0, prepared)) {
        Verdict(kTrianglePointInside);
        WitnessPointInside(A, B, C, p, e, q);
        return;
      }
    }
    e = last + 2;  // past the corner
  }

  SetResult(1, 1);
  Verdict(kTriangleCorrect);
  w.Kind = kWitnessCorrect;
}

}  // namespace

const VerdictRow kTriangleVerdicts[kTriangleVerdictCount] = {
    {kClassCorrect, "HELYES", false},
    {kClassFormat, "HIBA: Output form\xE1tum hiba!", false},
    {kClassWrong, "HIBA: hib\xE1s pont sorsz\xE1m!", false},
    {kClassWrong, "HIBA: c nem lehet sem a, sem b!", false},
    {kClassWrong, "HIBA: a q pont nincs a h\xE1romsz\xF6gben!", false},
    {kClassWrong, "HIBA: van a ponthalmaznak h\xE1romsz\xF6gbeli pontja!", false},
    // Test data that no answer could satisfy, and that would make the check
    // read outside the point set, is a problem of the test, not of the
    // contestant.
    {kClassTestProblem, "TEST ERROR: Invalid number of points", false},
    {kClassTestProblem, "TEST ERROR: Invalid corner index", false},
};

const VerdictRow* TriangleVerdictOf(const uint8_t* bytes, int32_t length) {
  const VerdictRow* row = FindVerdict(kTriangleVerdicts, kTriangleVerdictCount, bytes, length);
  return row != nullptr ? row
                        : FindVerdict(kFrameworkVerdicts, kFrameworkVerdictCount, bytes, length);
}

TestDataFault TestDataRule(int32_t n, int32_t a, int32_t b) {
  if (n < 1 || n > kMaxPoints) return kTestDataPointCount;
  if (a < 1 || a > n) return kTestDataCornerA;
  if (b < 1 || b > n) return kTestDataCornerB;
  if (a == b) return kTestDataSameCorners;
  return kTestDataSound;
}

const PontHalmaz& TestPoints() {
  const int32_t read = LastWitness().PointsRead;
  for (int32_t i = Widened + 1; i <= read; i++) P[i] = PointAt(i);
  if (read > Widened) Widened = read;
  return P;
}

// The check in its three steps: reading the test, reading the answer,
// judging. Each step is inlined here, so that a fatal report names
// CheckTest as the caller of a failing read or orientation test.
void CheckTest() {
  TriangleWitness& w = StartWitness();
  Widened = 0;
  BoundingBox box = EmptyBox();
  if (!ReadTest(w, box)) return;
  if (!ReadAnswer(w)) return;
  Judge(w, box);
}
