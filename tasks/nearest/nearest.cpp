// The nearest-point task (kvalor/task.h): its verdicts, check, witness line and fatal note.
#include <inttypes.h>
#include <stdio.h>
#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "tasks/nearest/nearest.h"
namespace {
enum NearestVerdict { kRight, kFormat, kBadIndex, kNotNearest, kWrongDistance, kBadCount };
const VerdictRow kVerdicts[] = {
    {kClassCorrect, "HELYES", false}, {kClassFormat, "HIBA: Output form\xE1tum hiba!", false},
    {kClassWrong, "HIBA: hib\xE1s pont sorsz\xE1m!", false},
    {kClassWrong, "HIBA: van q-hoz k\xF6zelebbi pont!", false},
    {kClassWrong, "HIBA: hib\xE1s t\xE1vols\xE1gn\xE9gyzet!", false},
    {kClassTestProblem, "TEST ERROR: Invalid number of points", false}};
int32_t gXY[2 * 100001];  // q at gXY[0..1], point i at gXY[2i..2i + 1]
NearestWitness gW;
bool gReading = false;  // a fatal error now comes from the test input, as the witness says

int32_t ReadValue() { int32_t v; ReadInteger(InputFile, v); CheckErrorNumber(); return v; }

// Exact for coordinates within +-kSafeCoordinate: each square is below 2^64 (|dx| < 2^32), and
// so is their sum there; beyond, a sum past 2^64 - 1 ends the run as geom's checks do (215).
uint64_t SquaredDistance(const Pont& p, const Pont& q) {
  uint64_t dx = p.x > q.x ? p.x - q.x : q.x - p.x, dy = p.y > q.y ? p.y - q.y : q.y - p.y, sum;
  if (__builtin_add_overflow(dx * dx, dy * dy, &sum)) FatalError(kFatalRangeCheck);
  return sum;
}

// d in decimal digits alone, as it may pass the reader's 32-bit range: false for other tokens.
bool ReadD(uint64_t& d) {
  int32_t ignored;
  TokenNote t;
  ReadIntegerNoted(OutputFile, ignored, t);
  TakeErrorNumber();  // the token decides
  bool ok = t.Token.Length > 0 && t.Token.Length < kMaxStringLength;  // a longer one is cut
  d = 0;
  for (int i = 0; ok && i < t.Token.Length; i++) {
    int digit = t.Token.Bytes[i] - '0';
    ok = digit >= 0 && digit <= 9 && !__builtin_mul_overflow(d, 10, &d) &&
         !__builtin_add_overflow(d, digit, &d);
  }
  return ok;
}

void Record(int32_t item, NearestVerdict verdict) {
  SetVerdict(item, kVerdicts[verdict]);
  if (verdict == kRight) SetResult(item, 1);
}

// c's and d's verdicts as items 1 and 2. Where the run has a single item (a door's one test, or
// a catalogue entry of one item), item 1 stands for the whole answer: right only when both are,
// with c's verdict, or d's when only d is wrong.
void Judge(NearestVerdict c, NearestVerdict d) {
  if (Task.ItemCount == 1) return Record(1, c != kRight ? c : d);
  Record(1, c);
  Record(2, d);
}

// A malformed c gives both items the format verdict (d has no known place), a missing or
// malformed d item 2 alone. Item 1 compares squared distances exactly: every nearest c is right.
void Check() {
  gW = NearestWitness{};
  gW.Read = -1;
  gReading = true;
  gW.N = ReadValue();
  bool sound = gW.N >= 1 && gW.N <= 100000;
  for (; sound && gW.Read < gW.N; gW.Read++) {  // q as point 0, then the points
    int32_t i = gW.Read + 1;
    for (int32_t k = 0; k < 2; k++) gXY[2 * i + k] = ReadValue();
    SkipLine(InputFile);
    CheckErrorNumber();
    uint64_t d = SquaredDistance(NearestPoint(i), NearestPoint(0));
    if (i > 0 && (gW.Best == 0 || d < gW.BestD)) gW.Best = i, gW.BestD = d;
  }
  gReading = false;
  if (!sound) return Judge(kBadCount, kBadCount);
  ReadInteger(OutputFile, gW.C);  // unchecked mode: the error number tells
  gW.CRead = TakeErrorNumber() == 0;
  gW.DRead = gW.CRead && ReadD(gW.D);
  bool point = gW.CRead && gW.C >= 1 && gW.C <= gW.N;
  bool nearest = point && SquaredDistance(NearestPoint(gW.C), NearestPoint(0)) == gW.BestD;
  Judge(!gW.CRead ? kFormat : !point ? kBadIndex : nearest ? kRight : kNotNearest,
        !gW.DRead ? kFormat : gW.D == gW.BestD ? kRight : kWrongDistance);
}

bool NoteFatal(uint16_t number) {
  if (gReading) gW.Fatal = number;
  return gReading;
}

// The answer as read, then the nearest point the check found: one line of ASCII.
ByteString WitnessLine() {
  const NearestWitness& w = gW;
  char line[kMaxStringLength + 1] = "";
  int length = 0;
  auto put = [&](const char* format, auto... values) {
    int added = snprintf(line + length, sizeof line - length, format, values...);
    length = added < 0 || length + added > kMaxStringLength ? kMaxStringLength : length + added;
  };
  bool point = w.CRead && w.C >= 1 && w.C <= w.N;
  Pont q = NearestPoint(0), b = NearestPoint(w.Best), c = NearestPoint(point ? w.C : 0);
  if (w.Fatal != 0)
    put("fatal error %u on line %" PRId32 " of the test input%s", unsigned{w.Fatal}, w.Read + 2,
        w.Fatal == kFatalRangeCheck ? ": a squared distance passes 2^64 - 1" : "");
  else if (w.Read < 0)
    put("the test input gives n = %" PRId32 ", not within 1..100000", w.N);
  if (w.Fatal != 0 || w.Read < 0) return StrFromC(line);
  if (!w.CRead) put("%s", "c is not an integer");
  else if (!point) put("c = %" PRId32 " is not a point number within 1..%" PRId32, w.C, w.N);
  else put("c = %" PRId32 " (%" PRId64 ", %" PRId64 ") lies at squared distance %" PRIu64, w.C,
           c.x, c.y, SquaredDistance(c, q));
  put(!w.CRead ? "" : w.DRead ? ", d = %" PRIu64 : ", d is not a decimal number", w.D);
  put("; nearest to q (%" PRId64 ", %" PRId64 ") is point %" PRId32 " (%" PRId64 ", %" PRId64
      "), at %" PRIu64, q.x, q.y, w.Best, b.x, b.y, w.BestD);
  return StrFromC(line);
}

}  // namespace

const NearestWitness& LastNearest() { return gW; }
Pont NearestPoint(int32_t index) { return Pont{gXY[2 * index], gXY[2 * index + 1], index}; }
const TaskMethods kTask = {"nearest", "nearest-point task", "Nearest-point task checker",
                           kVerdicts, 6, Check, WitnessLine, NoteFatal};
