// The witness of a verdict: the record CheckTest leaves, the details of a
// wrong answer worked out once the verdict is known, and the one line that
// names them.
#include "textio/win1250.h"
#include "tasks/triangle/witness_notes.h"
#include "kvalor/kvalor.h"
#include "kvalor/witness_text.h"

TriangleWitness CheckWitness;

namespace {

// True once CheckTest has started on a test: a fatal error before that is
// none of the check's.
bool gStarted = false;

// The label of the corner that stands at position 0, 1, 2 (A, B, C) of the
// check's tests: a and b change places when the corners run clockwise.
char LabelAt(int position) {
  static const char kCounterClockwise[] = "abc";
  static const char kClockwise[] = "bac";
  return CheckWitness.Clockwise ? kClockwise[position] : kCounterClockwise[position];
}

// A side by its corners' labels, in the order ab, bc, ca.
WitnessSide SideOf(char first, char second) {
  WitnessSide side;
  int sum = first + second;
  if (sum == 'a' + 'b') {
    side.From = 'a';
    side.To = 'b';
  } else if (sum == 'b' + 'c') {
    side.From = 'b';
    side.To = 'c';
  } else {
    side.From = 'c';
    side.To = 'a';
  }
  return side;
}

bool SameCoordinates(const Pont& p, const Pont& r) { return p.x == r.x && p.y == r.y; }

// q lies on the line through `from` and `to` but not on the closed side
// between them: the corner it lies beyond. On such a line the order of the
// points is the order of one coordinate in which the corners differ, and q
// lies strictly outside that coordinate's range.
char BeyondCorner(const Pont& from, const Pont& to, const Pont& q, char fromLabel,
                  char toLabel) {
  bool beyondTo;
  if (from.x != to.x)
    beyondTo = (q.x > to.x) == (to.x > from.x);
  else
    beyondTo = (q.y > to.y) == (to.y > from.y);
  return beyondTo ? toLabel : fromLabel;
}

}  // namespace

TriangleWitness& StartWitness() {
  gStarted = true;
  CheckWitness = TriangleWitness{};
  CheckWitness.Kind = kWitnessNone;
  CheckWitness.Stage = kStageHeader;
  CheckWitness.TokenStart = -1;
  return CheckWitness;
}

const TriangleWitness& LastWitness() { return CheckWitness; }

int32_t CornerIndex(const TriangleWitness& w, char label) {
  int32_t index = label == 'a' ? w.A : label == 'b' ? w.B : label == 'c' ? w.C : 0;
  return index >= 1 && index <= w.PointsRead ? index : 0;
}

void NoteFatalInCheck(uint16_t number) {
  if (!gStarted || CheckWitness.Kind != kWitnessNone) return;
  CheckWitness.Kind = kWitnessFatal;
  CheckWitness.Fatal = number;
  CheckWitness.FatalOffset = InputFile.BufferStart + InputFile.Position;
}

void WitnessAnswer(WitnessKind kind, uint16_t error, const TokenNote& note,
                   const TextFile& output) {
  TriangleWitness& w = CheckWitness;
  w.Kind = kind == kWitnessBadIndex && note.Start < 0 ? kWitnessNoNumber : kind;
  w.ReadError = error;
  w.TokenStart = note.Start;
  w.Token = note.Token;
  w.AnswerEnd = output.BufferStart + output.Position;
  w.EndMarker = output.Position < output.DataEnd && output.Buffer[output.Position] == kEndMarker;
}

void WitnessBadCorner(TestDataFault fault) {
  CheckWitness.Kind = kWitnessBadCornerIndex;
  CheckWitness.Corner = fault == kTestDataCornerA ? 'a' : fault == kTestDataCornerB ? 'b' : '=';
}

void WitnessQOutside(const Pont& A, const Pont& B, const Pont& C, const Pont& q) {
  TriangleWitness& w = CheckWitness;
  w.Kind = kWitnessQOutside;
  const Pont* corner[3] = {&A, &B, &C};
  // The sides in the check's order, up to the first that q fails: the same
  // orientation tests, so none overflows that the check did not make.
  for (int i = 0; i < 3; i++) {
    const Pont& from = *corner[i];
    const Pont& to = *corner[(i + 1) % 3];
    int32_t sign = Irany(from, to, q);
    if (sign > 0) continue;
    char fromLabel = LabelAt(i);
    char toLabel = LabelAt((i + 1) % 3);
    w.Side = SideOf(fromLabel, toLabel);
    if (sign < 0) {
      w.Place = kPlaceOutside;
    } else if (SameCoordinates(q, from) || SameCoordinates(q, to)) {
      w.Place = kPlaceCorner;
      w.End = SameCoordinates(q, from) ? fromLabel : toLabel;
    } else if (Kozte(from, to, q)) {
      // Collinear with the side and within its box: on the side itself.
      w.Place = kPlaceOnSide;
    } else {
      w.Place = kPlaceOnLine;
      w.End = BeyondCorner(from, to, q, fromLabel, toLabel);
    }
    return;
  }
}

void WitnessPointInside(const Pont& A, const Pont& B, const Pont& C, const Pont& p,
                        int32_t e, const Pont& q) {
  TriangleWitness& w = CheckWitness;
  w.Kind = kWitnessPointInside;
  w.Point = e;
  w.AtQ = SameCoordinates(p, q);
  // The check made all three tests for this point to find it inside.
  const int32_t sign[3] = {Irany(A, B, p), Irany(B, C, p), Irany(C, A, p)};
  int zeros = 0;
  int firstZero = -1;
  int lastZero = -1;
  for (int i = 0; i < 3; i++) {
    if (sign[i] != 0) continue;
    zeros++;
    if (firstZero < 0) firstZero = i;
    lastZero = i;
  }
  if (zeros == 0) {
    w.Place = kPlaceInside;
  } else if (zeros == 1) {
    w.Place = kPlaceOnSide;
    w.Side = SideOf(LabelAt(firstZero), LabelAt((firstZero + 1) % 3));
  } else {
    // On the lines of two sides: their common corner. Sides 0 and 1 meet at
    // B, 1 and 2 at C, 2 and 0 at A. (Three zeros would need collinear
    // corners, which no q lies strictly inside.)
    w.Place = kPlaceCorner;
    int corner = (firstZero == 0 && lastZero == 2) ? 0 : lastZero;
    w.End = LabelAt(corner);
  }
}

// --- The line ---------------------------------------------------------------

namespace {

void PutPoint(WitnessText& line, const Pont& p) { PutPoint(line, p.x, p.y); }

// "a = 1 (0, 0)"
void PutCorner(WitnessText& line, const TriangleWitness& w, char label) {
  PutChar(line, label);
  Put(line, " = ");
  int32_t index = label == 'a' ? w.A : label == 'b' ? w.B : w.C;
  PutInt(line, index);
  if (CornerIndex(w, label) != 0) {
    PutChar(line, ' ');
    PutPoint(line, TestPoints()[index]);
  }
}

// " the triangle a = 1 (0, 0), b = 2 (10, 0), c = 3 (0, 10)"
void PutTriangle(WitnessText& line, const TriangleWitness& w) {
  Put(line, " the triangle ");
  PutCorner(line, w, 'a');
  Put(line, ", ");
  PutCorner(line, w, 'b');
  Put(line, ", ");
  PutCorner(line, w, 'c');
}

// ", not a point number within 1..n"
void PutNotAnIndex(WitnessText& line, const TriangleWitness& w) {
  Put(line, ", not a point number within 1..");
  PutInt(line, w.N);
}

bool TokenIsDecimalOf(const ByteString& token, int32_t value) {
  ByteString text = IntToText(value);
  return StrEqual(token, text);
}

void PutFatal(WitnessText& line, const TriangleWitness& w) {
  Put(line, "fatal error ");
  PutInt(line, w.Fatal);
  Put(line, ": ");
  if (w.Stage == kStageHeader || w.Stage == kStagePoints) {
    PutInputFault(line, w.Fatal, "point",
                  w.Stage == kStageHeader ? 0 : static_cast<int64_t>(w.PointsRead) + 1,
                  w.FatalOffset);
  } else if (w.Fatal == kFatalRangeCheck) {
    Put(line, "an orientation product left the 64-bit range while ");
    if (w.Stage == kStageCorners)
      Put(line, "orienting the corners");
    else if (w.Stage == kStageQ)
      Put(line, "testing q against the sides");
    else if (w.Stage == kStageScan)
      Put(line, "testing the other points");
    else
      Put(line, "reading the answer");
    Put(line, ": the coordinates lie too far apart (keep them within +-1518500249)");
  } else {
    Put(line, "the check ended the run");
  }
}

// One routine a kind of witness, each putting its whole line.

void PutNotJudged(WitnessText& line, const TriangleWitness&) {
  Put(line, "the test was not judged by the check");
}

void PutCorrect(WitnessText& line, const TriangleWitness& w) {
  Put(line, "q ");
  PutPoint(line, w.Q);
  Put(line, " lies strictly inside");
  PutTriangle(line, w);
  Put(line, ", and no other point lies inside it or on its border");
}

void PutBadPointCount(WitnessText& line, const TriangleWitness& w) {
  Put(line, "the test input gives n = ");
  PutInt(line, w.N);
  Put(line, "; a test holds 1..");
  PutInt(line, kMaxPoints);
  Put(line, " points");
}

void PutBadCornerIndex(WitnessText& line, const TriangleWitness& w) {
  Put(line, "the test input gives ");
  if (w.Corner == '=') {
    Put(line, "a = b = ");
    PutInt(line, w.A);
    Put(line, "; the two corners must differ");
  } else {
    PutChar(line, w.Corner);
    Put(line, " = ");
    PutInt(line, w.Corner == 'a' ? w.A : w.B);
    PutNotAnIndex(line, w);
  }
}

void PutFormat(WitnessText& line, const TriangleWitness& w) {
  if (w.ReadError != kErrorBadNumber) {
    Put(line, "the output could not be read (error ");
    PutInt(line, w.ReadError);
    Put(line, ", at offset ");
    PutInt(line, w.AnswerEnd);
    PutChar(line, ')');
  } else {
    Put(line, "the answer's first token, ");
    PutToken(line, w.Token);
    Put(line, " at offset ");
    PutInt(line, w.TokenStart);
    Put(line, ", is not an integer");
  }
}

void PutNoNumber(WitnessText& line, const TriangleWitness& w) {
  if (w.EndMarker) {
    Put(line, "the output holds no number before its end marker (byte 26 at offset ");
    PutInt(line, w.AnswerEnd);
    PutChar(line, ')');
  } else if (w.AnswerEnd == 0) {
    Put(line, "the output is empty");
  } else {
    Put(line, "the output holds only blanks (");
    PutInt(line, w.AnswerEnd);
    Put(line, w.AnswerEnd == 1 ? " byte)" : " bytes)");
  }
  Put(line, ": the answer reads as 0");
  PutNotAnIndex(line, w);
}

void PutBadIndex(WitnessText& line, const TriangleWitness& w) {
  Put(line, "the answer ");
  if (TokenIsDecimalOf(w.Token, w.C)) {
    PutInt(line, w.C);
    Put(line, " is not a point number within 1..");
    PutInt(line, w.N);
  } else {
    PutToken(line, w.Token);
    Put(line, " reads as ");
    PutInt(line, w.C);
    PutNotAnIndex(line, w);
  }
}

void PutCornerRepeated(WitnessText& line, const TriangleWitness& w) {
  Put(line, "the answer ");
  PutInt(line, w.C);
  Put(line, " is the corner ");
  PutCorner(line, w, w.Corner);
  Put(line, " itself; c must be a third point");
}

void PutQOutside(WitnessText& line, const TriangleWitness& w) {
  Put(line, "q ");
  PutPoint(line, w.Q);
  if (w.Place == kPlaceOutside) {
    Put(line, " lies outside side ");
  } else if (w.Place == kPlaceOnSide) {
    Put(line, " lies on side ");
  } else if (w.Place == kPlaceOnLine) {
    Put(line, " lies on the line of side ");
  } else {
    Put(line, " lies on corner ");
    PutChar(line, w.End);
    Put(line, " (side ");
  }
  PutChar(line, w.Side.From);
  PutChar(line, w.Side.To);
  if (w.Place == kPlaceCorner) PutChar(line, ')');
  if (w.Place == kPlaceOnLine) {
    Put(line, ", beyond corner ");
    PutChar(line, w.End);
    PutChar(line, ',');
  }
  Put(line, " of");
  PutTriangle(line, w);
  if (w.Collinear) Put(line, "; the corners are collinear");
}

void PutPointInside(WitnessText& line, const TriangleWitness& w) {
  Put(line, "point ");
  PutInt(line, w.Point);
  PutChar(line, ' ');
  PutPoint(line, TestPoints()[w.Point]);
  if (w.AtQ) Put(line, ", at q,");
  if (w.Place == kPlaceInside) {
    Put(line, " lies strictly inside");
  } else if (w.Place == kPlaceOnSide) {
    Put(line, " lies on side ");
    PutChar(line, w.Side.From);
    PutChar(line, w.Side.To);
    Put(line, " of");
  } else {
    Put(line, " lies on corner ");
    PutChar(line, w.End);
    Put(line, " of");
  }
  PutTriangle(line, w);
}

// The line of the witness's kind.
void PutWitness(WitnessText& line, const TriangleWitness& w) {
  switch (w.Kind) {
    case kWitnessNone: return PutNotJudged(line, w);
    case kWitnessCorrect: return PutCorrect(line, w);
    case kWitnessBadPointCount: return PutBadPointCount(line, w);
    case kWitnessBadCornerIndex: return PutBadCornerIndex(line, w);
    case kWitnessFormat: return PutFormat(line, w);
    case kWitnessNoNumber: return PutNoNumber(line, w);
    case kWitnessBadIndex: return PutBadIndex(line, w);
    case kWitnessCornerRepeated: return PutCornerRepeated(line, w);
    case kWitnessQOutside: return PutQOutside(line, w);
    case kWitnessPointInside: return PutPointInside(line, w);
    case kWitnessFatal: return PutFatal(line, w);
  }
}

}  // namespace

ByteString PointText(const Pont& p) {
  WitnessText line;
  line.Length = 0;
  PutPoint(line, p);
  return WitnessBytes(line);
}

ByteString WitnessLine(const TriangleWitness& w) {
  WitnessText line;
  line.Length = 0;
  PutWitness(line, w);
  return WitnessBytes(line);
}
