// The input validator of the triangle task, for judging systems that check
// every test input before they judge on it (the Kattis problem package
// format asks for one):
//
//   triangle_input [--strict] [--input PATH] [flags...] < test_input
//
// Exit status 42 when the input is a sound test, 43 (and the reason on the
// standard error) when it is not. Sound means: read by the check's own
// reading rules, the first line gives n, qx, qy, a, b with 1 <= n <= 100000,
// a and b distinct point numbers; n points follow, every value present (the
// check would read a missing one as 0 without a word); every coordinate lies
// within +-kSafeCoordinate (geom.h), where no orientation product can leave
// the 64-bit range; nothing but blanks follows the last point; and the test has an
// answer, as the task promises. Other flags (the problem's
// input_validator_flags) are ignored.
//
// With --strict the test must also be written exactly in the generator's
// form (StrictValue, StrictLineEnd): test inputs are the organiser's, and a
// judging system that checks them before the contest (problemtools'
// verifyproblem among them) expects its validator to refuse every other
// spelling of the same values. A contestant's output is never read so: the
// check keeps its own reading rules for it.
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "programs/door.h"
#include "tasks/triangle/triangle.h"
#include "geom/geom.h"

namespace {

const uint8_t kValid = 42;
const uint8_t kInvalid = 43;
const uint8_t kUsageError = 2;

TextFile gInput;
// The test's points, P[1..n], and the corners as the search orients them:
// q lies left of the line A -> B.
PontHalmaz gPoints;
Pont gA;
Pont gB;
// The points strictly left of that line, in the search's order.
int32_t gLeft[kMaxPoints];

// --strict: the generator's form. The line being read, from 1, and the
// line end of the first line, which every other line must have too.
bool gStrict = false;
int32_t gLine = 1;
enum StrictLineEnding { kNoLineEndYet, kEndsCrLf, kEndsLf };
StrictLineEnding gLineEnding = kNoLineEndYet;

[[noreturn]] void Invalid(const DoorText& why) {
  WriteDoorLine(StdError(), why);
  EndRun(kInvalid);
}

[[noreturn]] void Invalid(const char* why) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorText(line, why);
  Invalid(line);
}

void InvalidOnFatal(uint16_t number) {
  TakeErrorNumber();
  Invalid(number == kErrorBadNumber ? "a value is not a valid integer"
                                    : "the input cannot be read");
}

// One value that must be there: the end of the data is a missing value.
int32_t LenientValue() {
  SkipBlanks(gInput);
  CheckErrorNumber();
  if (AtTextEnd(gInput)) Invalid("the input ends before its last value");
  CheckErrorNumber();
  int32_t value;
  ReadInteger(gInput, value);
  CheckErrorNumber();
  return value;
}

// The strict form's refusal: what is wrong, on which line.
[[noreturn]] void NotStrict(const char* what) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorText(line, "line ");
  ByteString number = IntToText(gLine);
  AppendDoorBytes(line, reinterpret_cast<const char*>(number.Bytes), number.Length);
  AppendDoorText(line, ": ");
  AppendDoorText(line, what);
  Invalid(line);
}

// The next byte of the test input as it stands, -1 at its end; not taken.
// The strict form is a matter of bytes, below the reader's rules.
int32_t PeekByte() {
  if (gInput.Position >= gInput.DataEnd) {
    Fill(gInput);
    CheckErrorNumber();
  }
  return gInput.Position < gInput.DataEnd ? gInput.Buffer[gInput.Position] : -1;
}

void TakeByte() { gInput.Position++; }

bool EndsValue(int32_t c) { return c == ' ' || c == '\r' || c == '\n' || c == -1; }

// The end of a line in the strict form: right behind its last value, CR LF
// or LF, the same as the first line's.
void StrictLineEnd() {
  int32_t c = PeekByte();
  if (c == ' ') {
    while (c == ' ') {
      TakeByte();
      c = PeekByte();
    }
    if (c == '\r' || c == '\n' || c == -1) NotStrict("a blank at the end of the line");
    NotStrict("more values than the line holds");
  }
  if (c == -1) NotStrict("no line end after the line's last value");
  StrictLineEnding ending = kEndsLf;
  TakeByte();
  if (c == '\r') {
    if (PeekByte() != '\n') NotStrict("a CR without an LF after it");
    TakeByte();
    ending = kEndsCrLf;
  }
  if (gLineEnding == kNoLineEndYet) gLineEnding = ending;
  if (ending != gLineEnding)
    NotStrict(ending == kEndsLf ? "the line ends with LF, the first line with CR LF"
                                : "the line ends with CR LF, the first line with LF");
  gLine++;
}

// One value in the generator's form: the first of its line at the line's
// start, every other one after exactly one blank; the value itself "0" or
// an optional minus sign and digits without a leading zero (so no "-0"
// either); after the line's last one, its line end (StrictLineEnd).
int32_t StrictValue(bool firstOnLine, bool lastOnLine) {
  int32_t c = PeekByte();
  if (firstOnLine) {
    if (c == -1) Invalid("the input ends before its last value");
    if (c == ' ') NotStrict("a blank at the start of the line");
    if (c == '\r' || c == '\n') NotStrict("an empty line");
  } else {
    if (c == -1) Invalid("the input ends before its last value");
    if (c != ' ') NotStrict("the line ends before its last value");
    TakeByte();
    c = PeekByte();
    if (c == ' ') NotStrict("more than one blank between two values");
    if (EndsValue(c)) NotStrict("a blank at the end of the line");
  }
  bool negative = c == '-';
  if (negative) {
    TakeByte();
    c = PeekByte();
  }
  // Ten digits hold every 32-bit value; an eleventh makes any value too
  // large, and is not added up.
  int32_t digits = 0;
  bool plain = true;
  int64_t magnitude = 0;
  int32_t leading = c;
  while (!EndsValue(c)) {
    if (c < '0' || c > '9') plain = false;
    if (plain && digits < 11) magnitude = magnitude * 10 + (c - '0');
    digits++;
    TakeByte();
    c = PeekByte();
  }
  if (!plain || digits == 0) NotStrict("a value that is no plain decimal integer");
  if (leading == '0' && negative) NotStrict("a zero after a minus sign");
  if (leading == '0' && digits > 1) NotStrict("a value with a leading zero");
  int64_t value = negative ? -magnitude : magnitude;
  if (digits > 10 || value < INT32_MIN || value > INT32_MAX)
    NotStrict("a value is not a valid integer");
  if (lastOnLine) StrictLineEnd();
  return static_cast<int32_t>(value);
}

// One value of a line, by the strict form or by the check's rules (where
// the line's rest and its end are skipped after its last value).
int32_t ReadValue(bool firstOnLine, bool lastOnLine) {
  if (gStrict) return StrictValue(firstOnLine, lastOnLine);
  int32_t value = LenientValue();
  if (lastOnLine) {
    SkipLine(gInput);
    CheckErrorNumber();
  }
  return value;
}

int32_t ReadCoordinate(bool firstOnLine, bool lastOnLine) {
  int32_t value = ReadValue(firstOnLine, lastOnLine);
  if (value < -kSafeCoordinate || value > kSafeCoordinate)
    Invalid("a coordinate lies beyond +-1518500249");
  return value;
}

// Nothing after the last point: by the check's rules, nothing but blanks;
// in the strict form, nothing at all after the last line's end.
void RequireEnd() {
  if (gStrict) {
    if (PeekByte() != -1) NotStrict("more follows the last point's line");
    return;
  }
  SkipBlanks(gInput);
  CheckErrorNumber();
  if (!AtTextEnd(gInput)) Invalid("more follows the last point");
}

void PutInt(DoorText& text, int64_t value) {
  // Every value shown is a coordinate or an index: within the 32-bit range.
  ByteString digits = IntToText(static_cast<int32_t>(value));
  AppendDoorBytes(text, reinterpret_cast<const char*>(digits.Bytes), digits.Length);
}

// "(x, y)"
void PutPoint(DoorText& text, const Pont& p) {
  AppendDoorText(text, "(");
  PutInt(text, p.x);
  AppendDoorText(text, ", ");
  PutInt(text, p.y);
  AppendDoorText(text, ")");
}

// "a = 1 (0, 0), b = 2 (10, 0)", the corners as the test numbers them.
void PutCorners(DoorText& text, int32_t a, int32_t b) {
  AppendDoorText(text, "a = ");
  PutInt(text, a);
  AppendDoorText(text, " ");
  PutPoint(text, gPoints[a]);
  AppendDoorText(text, ", b = ");
  PutInt(text, b);
  AppendDoorText(text, " ");
  PutPoint(text, gPoints[b]);
}

// The search's order of the points left of A -> B: by the ray from A they
// lie on, counter-clockwise (al), then on one ray by the ray from B,
// clockwise (be), then by number. All of them lie in one open half-plane
// of A and of B, so both turns order them.
bool LeftOrder(int32_t d, int32_t e) {
  int32_t al = Irany(gA, gPoints[d], gPoints[e]);
  if (al != 0) return al > 0;
  int32_t be = Irany(gB, gPoints[d], gPoints[e]);
  if (be != 0) return be < 0;
  return d < e;
}

// Whether some point c answers the test, by the reasoning the reference
// solver follows. Every answer c lies strictly left of A -> B (q's side);
// the triangle A B C holds a point D of that side, border included, exactly
// when D lies on C's ray from A or before it and on C's ray from B or
// before it; it holds q strictly inside when q lies strictly before C on
// both. So c answers when it is the first of its ray from A by the ray
// from B, shares its place with no other point, comes strictly before
// every point of the earlier rays from A by the ray from B, and has q
// strictly before it on both. A sort by the rays and one sweep decide.
bool SomePointAnswers(int32_t count, const Pont& q) {
  std::sort(gLeft, gLeft + count, LeftOrder);
  int32_t best = 0;  // of the rays swept, the point first by the ray from B
  int32_t i = 0;
  while (i < count) {
    int32_t j = i + 1;
    while (j < count && Irany(gA, gPoints[gLeft[i]], gPoints[gLeft[j]]) == 0) j++;
    int32_t f = gLeft[i];
    bool alone = j == i + 1 || Irany(gB, gPoints[f], gPoints[gLeft[i + 1]]) < 0;
    bool beforeBest = best == 0 || Irany(gB, gPoints[f], gPoints[best]) < 0;
    bool holdsQ = Irany(gA, q, gPoints[f]) > 0 && Irany(gB, q, gPoints[f]) < 0;
    if (alone && beforeBest && holdsQ) return true;
    if (beforeBest) best = f;
    i = j;
  }
  return false;
}

// Refuses the test when no point answers it, with the reason in the
// check's words.
void RequireAnswer(int32_t n, const Pont& q, int32_t a, int32_t b) {
  DoorText why;
  ClearDoorText(why);
  AppendDoorText(why, "the test has no answer: ");
  int32_t side = Irany(gPoints[a], gPoints[b], q);
  if (side == 0) {
    AppendDoorText(why, "q ");
    PutPoint(why, q);
    AppendDoorText(why, " lies on the line of side ab, ");
    PutCorners(why, a, b);
    AppendDoorText(why, ", of every triangle abc, never strictly inside");
    Invalid(why);
  }
  int32_t first = side > 0 ? a : b;
  int32_t second = side > 0 ? b : a;
  gA = gPoints[first];
  gB = gPoints[second];
  int32_t count = 0;
  for (int32_t e = 1; e <= n; e++) {
    if (e == a || e == b) continue;
    int32_t o = Irany(gA, gB, gPoints[e]);
    if (o > 0) {
      gLeft[count++] = e;
    } else if (o == 0 && RajtaVan(gA, gB, gPoints[e])) {
      AppendDoorText(why, "point ");
      PutInt(why, e);
      AppendDoorText(why, " ");
      PutPoint(why, gPoints[e]);
      AppendDoorText(why, " lies on side ab, ");
      PutCorners(why, a, b);
      AppendDoorText(why, ", of every triangle abc");
      Invalid(why);
    }
  }
  if (count == 0) {
    AppendDoorText(why, "no point lies on q's side of the line of side ab, ");
    PutCorners(why, a, b);
    Invalid(why);
  }
  if (SomePointAnswers(count, q)) return;
  AppendDoorText(why, "every triangle abc, ");
  PutCorners(why, a, b);
  AppendDoorText(why,
                 ", has q on or outside a side, or another point inside or on its border");
  Invalid(why);
}

[[noreturn]] void EndWithHelp() {
  const char* lines[] = {
      "triangle_input [--strict] [--input PATH] [flags...] < INPUT",
      "The triangle task's input validator: reads one test input from the standard input,",
      "or from PATH with --input, by the check's own reading rules.",
      "  --strict  the input must also be in the generator's form: values separated by",
      "            one blank, none at a line's start or end, no empty line, integers",
      "            without a leading zero or a zero after a minus sign, every line",
      "            ended by CR LF or every line by LF, nothing after the last line",
      "  flags...  the problem's input_validator_flags: ignored",
      "A sound test: 1 <= n <= 100000, a and b distinct point numbers within 1..n, every",
      "value present, every coordinate within +-1518500249, nothing after the last point,",
      "and an answer c exists.",
      "Exit status: 42 a sound test; 43 not (the reason on the standard error, one line",
      "ended by CR LF); 2 a wrong command line.",
  };
  EndDoorWithHelp(lines, static_cast<int32_t>(sizeof lines / sizeof lines[0]));
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  if (AsksForHelp(argc, argv)) EndWithHelp();
  const char* path = nullptr;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--strict") == 0) gStrict = true;
    if (strcmp(argv[i], "--input") != 0) continue;
    if (i + 1 >= argc || path != nullptr)
      EndDoorWithLine("triangle_input: ", "--input takes one PATH, once", kUsageError);
    path = argv[++i];
  }
  SetFatalHandler(InvalidOnFatal);
  if (path == nullptr) {
    OpenStdInput(gInput);
  } else {
    OpenTextReadPath(gInput, path);
    if (TakeErrorNumber() != 0)
      EndDoorWithLine("triangle_input: cannot open the test input ", path, kUsageError);
  }
  int32_t n = ReadValue(true, false);
  Pont q;
  q.x = ReadCoordinate(false, false);
  q.y = ReadCoordinate(false, false);
  q.Sorszam = 0;
  int32_t a = ReadValue(false, false);
  int32_t b = ReadValue(false, true);
  // The check's own rule on the first line, so that no test it would
  // refuse passes here.
  switch (TestDataRule(n, a, b)) {
    case kTestDataSound: break;
    case kTestDataPointCount: Invalid("n is not within 1..100000");
    case kTestDataCornerA:
    case kTestDataCornerB: Invalid("a corner is not a point number 1..n");
    case kTestDataSameCorners: Invalid("a and b are the same point");
  }
  for (int32_t i = 1; i <= n; i++) {
    gPoints[i].x = ReadCoordinate(true, false);
    gPoints[i].y = ReadCoordinate(false, true);
    gPoints[i].Sorszam = i;
  }
  RequireEnd();
  RequireAnswer(n, q, a, b);
  EndRun(kValid);
}
