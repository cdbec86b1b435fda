// The nearest-point task (kvalor/task.h): n points and q; the answer c, a point's number, scores
// item 1 when c is a point nearest to q, item 2 when it is the least-numbered one.
#include "tasks/nearest/nearest.h"

#include <stdlib.h>

#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "kvalor/witness_text.h"

namespace {
enum Verdict { kRight, kFormat, kBadIndex, kNotNearest, kNotFirst, kBadCount };
const VerdictRow kVerdicts[] = {
    {kClassCorrect, "HELYES", false},
    {kClassFormat, "HIBA: Output form\xE1tum hiba!", false},
    {kClassWrong, "HIBA: hib\xE1s pont sorsz\xE1m!", false},
    {kClassWrong, "HIBA: van q-hoz k\xF6zelebbi pont!", false},
    {kClassWrong, "HIBA: van kisebb sorsz\xE1m\xFA legk\xF6zelebbi pont!", false},
    {kClassTestProblem, "TEST ERROR: Invalid number of points", false}};
int32_t gX[kMostPoints + 1], gY[kMostPoints + 1];  // q as point 0, then the points 1..n
int32_t gN, gAt, gFirst;  // n, the point being read, the first nearest point
bool gReading;            // in the test input, where every fatal error of the check comes

// Exact in unsigned 64 bits (32-bit Windows has no 128-bit integers): |dx|, |dy| < 2^32, so each
// square fits, and within +-kSafeCoordinate so does the sum (up to 18446744049704496008, past
// 2^63). A sum past 2^64 - 1 breaks the task's rule: the run ends as geom's checks end it.
uint64_t Squared(int32_t i) {
  uint64_t dx = llabs(int64_t{gX[i]} - gX[0]), dy = llabs(int64_t{gY[i]} - gY[0]), sum;
  if (__builtin_add_overflow(dx * dx, dy * dy, &sum)) FatalError(kFatalRangeCheck);
  return sum;
}

// The test input is the organiser's: read checked, a malformed one ends the run; the output is
// read unchecked, a failed read a verdict. Any nearest c is right in item 1; a c that is no point
// fails both items. A run of one item (a door's) judges the whole answer, by item 2's rule.
void Check() {
  gReading = true;
  gFirst = 0;
  ReadInteger(InputFile, gN);
  bool sound = gN >= 1 && gN <= kMostPoints;
  for (gAt = 0; gAt <= (sound ? gN : 0); gAt++) {  // q on n's line, then a point a line
    ReadInteger(InputFile, gX[gAt]);
    ReadInteger(InputFile, gY[gAt]);
    SkipLine(InputFile);
    CheckErrorNumber();
    uint64_t d = Squared(gAt);  // each point's while the input is read, where it may end the run
    if (gAt > 0 && (gFirst == 0 || d < Squared(gFirst))) gFirst = gAt;
  }
  gReading = false;
  int32_t c;
  ReadInteger(OutputFile, c);
  bool read = TakeErrorNumber() == 0;
  Verdict nearest = !sound                          ? kBadCount
                    : !read                         ? kFormat
                    : c < 1 || c > gN               ? kBadIndex
                    : Squared(c) == Squared(gFirst) ? kRight
                                                    : kNotNearest;
  Verdict first = nearest == kRight && c != gFirst ? kNotFirst : nearest;
  for (int32_t item = 1; item <= Task.ItemCount && item <= 2; item++) {
    Verdict verdict = item == 1 && Task.ItemCount > 1 ? nearest : first;
    SetVerdict(item, kVerdicts[verdict]);
    if (verdict == kRight) SetResult(item, 1);
  }
}

bool NoteFatal(uint16_t) { return gReading; }

// The reference the verdict was judged by; c itself is the contestant's to show.
ByteString WitnessLine() {
  WitnessText line;
  line.Length = 0;
  if (gReading) {
    Put(line, "the check stopped on line ");
    PutInt(line, gAt + 1);
    Put(line, " of the test input");
  } else if (gFirst == 0) {
    Put(line, "the test input gives n = ");
    PutInt(line, gN);
    Put(line, ", not within 1..100000");
  } else {
    Put(line, "n = ");
    PutInt(line, gN);
    Put(line, "; point ");
    PutInt(line, gFirst);
    Put(line, " is the first nearest to q, at squared distance ");
    PutUnsigned(line, Squared(gFirst));
  }
  return WitnessBytes(line);
}
}  // namespace

const TaskMethods kTask = {
    "nearest", "nearest-point task", "Nearest-point task checker", kVerdicts, 6, Check, WitnessLine,
    NoteFatal};
