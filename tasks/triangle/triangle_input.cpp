// The triangle task's input rule (kTaskInput), for its input
// validator triangle_input (programs/validator.cpp). Sound means: the first
// line gives n, qx, qy, a, b with 1 <= n <= 100000, a and b distinct point
// numbers; n points follow, every value present (the check would read a
// missing one as 0 without a word); every coordinate lies within
// +-kSafeCoordinate (geom.h), where no orientation product can leave the
// 64-bit range; nothing but blanks follows the last point; and the test has
// an answer, as the task promises.
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "programs/validator.h"
#include "tasks/triangle/triangle.h"
#include "geom/geom.h"

namespace {

// The test's points, P[1..n], and the corners as the search orients them:
// q lies left of the line A -> B.
PontHalmaz gPoints;
Pont gA;
Pont gB;
// The points strictly left of that line, in the search's order.
int32_t gLeft[kMaxPoints];

int32_t ReadCoordinate(ValidatorReads& reads) {
  int32_t value = ReadInputValue(reads);
  if (value < -kSafeCoordinate || value > kSafeCoordinate)
    RefuseInput("a coordinate lies beyond +-1518500249");
  return value;
}

void PutInt(DoorText& text, int64_t value) {
  // Every value shown is a coordinate or an index: within the 32-bit range.
  ByteString digits = IntToText(static_cast<int32_t>(value));
  AppendDoorBytes(text, reinterpret_cast<const char*>(digits.Bytes), digits.Length);
}

// "(x, y)", as the witness writes it.
void PutPoint(DoorText& text, const Pont& p) {
  ByteString t = PointText(p);
  AppendDoorBytes(text, reinterpret_cast<const char*>(t.Bytes), t.Length);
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
    RefuseInputText(why);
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
      RefuseInputText(why);
    }
  }
  if (count == 0) {
    AppendDoorText(why, "no point lies on q's side of the line of side ab, ");
    PutCorners(why, a, b);
    RefuseInputText(why);
  }
  if (SomePointAnswers(count, q)) return;
  AppendDoorText(why, "every triangle abc, ");
  PutCorners(why, a, b);
  AppendDoorText(why,
                 ", has q on or outside a side, or another point inside or on its border");
  RefuseInputText(why);
}

const char* const kRuleLines[] = {
    "A sound test: 1 <= n <= 100000, a and b distinct point numbers within 1..n, every",
    "value present, every coordinate within +-1518500249, nothing after the last point,",
    "and an answer c exists.",
};

void ValidateTriangleInput(ValidatorReads& reads) {
  int32_t n = ReadInputValue(reads);
  Pont q;
  q.x = ReadCoordinate(reads);
  q.y = ReadCoordinate(reads);
  q.Sorszam = 0;
  int32_t a = ReadInputValue(reads);
  int32_t b = ReadInputValue(reads);
  EndInputLine(reads);
  // The check's own rule on the first line, so that no test it would
  // refuse passes here.
  switch (TestDataRule(n, a, b)) {
    case kTestDataSound: break;
    case kTestDataPointCount: RefuseInput("n is not within 1..100000");
    case kTestDataCornerA:
    case kTestDataCornerB: RefuseInput("a corner is not a point number 1..n");
    case kTestDataSameCorners: RefuseInput("a and b are the same point");
  }
  for (int32_t i = 1; i <= n; i++) {
    gPoints[i].x = ReadCoordinate(reads);
    gPoints[i].y = ReadCoordinate(reads);
    gPoints[i].Sorszam = i;
    EndInputLine(reads);
  }
  EndInput(reads, "the last point");
  RequireAnswer(n, q, a, b);
}

}  // namespace

const TaskInputMethods kTaskInput = {
    ValidateTriangleInput,
    kRuleLines,
    static_cast<int32_t>(sizeof kRuleLines / sizeof kRuleLines[0]),
};
