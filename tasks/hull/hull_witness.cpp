// The witness line: what the count and the list were judged on, in the
// same English words for every program that shows it (the checker on
// standard error, the doors, the picture). Corners are named by their place
// in the list, 1 up, and the point they give ("corner 3 = 7 (2, 0)").
#include "kvalor/kvalor.h"
#include "kvalor/witness_text.h"
#include "tasks/hull/hull.h"
#include "textio/files.h"
#include "textio/run.h"

namespace hull {

namespace {

// "7 (2, 0)": a point of the set by its index.
void PutPoint(WitnessText& line, int32_t index) {
  const Pont p = TestPoint(index);
  PutInt(line, index);
  PutChar(line, ' ');
  PutPoint(line, p.x, p.y);
}

// "corner 3 = 7 (2, 0)": the list's corner at 0-based place k.
void PutCorner(WitnessText& line, int32_t k) {
  Put(line, "corner ");
  PutInt(line, static_cast<int64_t>(k) + 1);
  Put(line, " = ");
  PutPoint(line, Corners()[k]);
}

bool TokenIsDecimalOf(const ByteString& token, int32_t value) {
  const ByteString text = IntToText(value);
  return StrEqual(token, text);
}

// A value as the answer wrote it: the number, or its token and what it
// reads as when the token is another form of it ("$A" reads as 10).
void PutValue(WitnessText& line, const HullWitness& w, int32_t value) {
  if (TokenIsDecimalOf(w.Token, value)) {
    PutInt(line, value);
    return;
  }
  PutToken(line, w.Token);
  Put(line, " (reads as ");
  PutInt(line, value);
  PutChar(line, ')');
}

// Where the output stopped without a value: empty, blanks, an end marker.
void PutOutputEnd(WitnessText& line, const HullWitness& w) {
  if (w.EndMarker) {
    Put(line, "no number before the output's end marker (byte 26 at offset ");
    PutInt(line, w.AnswerEnd);
    PutChar(line, ')');
  } else if (w.AnswerEnd == 0) {
    Put(line, "the output is empty");
  } else {
    Put(line, "nothing but blanks up to the output's end (");
    PutInt(line, w.AnswerEnd);
    Put(line, w.AnswerEnd == 1 ? " byte)" : " bytes)");
  }
}

void PutReadFailure(WitnessText& line, const HullWitness& w, const char* what) {
  if (w.ReadError != kErrorBadNumber) {
    Put(line, "the output could not be read (error ");
    PutInt(line, w.ReadError);
    Put(line, ", at offset ");
    PutInt(line, w.AnswerEnd);
    PutChar(line, ')');
    return;
  }
  Put(line, what);
  PutToken(line, w.Token);
  Put(line, " at offset ");
  PutInt(line, w.TokenStart);
  Put(line, ", is not an integer");
}

void PutFatal(WitnessText& line, const HullWitness& w) {
  Put(line, "fatal error ");
  PutInt(line, w.Fatal);
  Put(line, ": ");
  if (w.Stage == kStageHeader || w.Stage == kStagePoints) {
    PutInputFault(line, w.Fatal, "point",
                  w.Stage == kStageHeader ? 0 : static_cast<int64_t>(w.PointsRead) + 1,
                  w.FatalOffset);
  } else if (w.Fatal == kFatalRangeCheck) {
    Put(line, "an orientation product left the 64-bit range while ");
    if (w.Stage == kStageTurns)
      Put(line, "turning at the corners");
    else if (w.Stage == kStageScan)
      Put(line, "testing the points against the list");
    else if (w.Stage == kStageCount)
      Put(line, "counting the hull's corners");
    else
      Put(line, "reading the answer");
    Put(line, ": the coordinates lie too far apart (keep them within +-1518500249)");
  } else {
    Put(line, "the check ended the run");
  }
}

// The count's judgement, before the list's.
void PutCount(WitnessText& line, const HullWitness& w) {
  Put(line, "h = ");
  PutInt(line, w.Count);
  if (w.HullCountKnown && w.HullCount == w.Count) {
    Put(line, " is right");
  } else if (w.HullCountKnown) {
    Put(line, ", the hull has ");
    PutInt(line, w.HullCount);
    Put(line, w.HullCount == 1 ? " corner" : " corners");
  }
  Put(line, "; ");
}

void PutCorrect(WitnessText& line, const HullWitness& w) {
  if (w.Count == 1) {
    Put(line, "all ");
    PutInt(line, w.N);
    Put(line, w.N == 1 ? " point is " : " points are ");
    PutPoint(line, Corners()[0]);
  } else if (w.Count == 2) {
    Put(line, "every point lies on the segment from ");
    PutPoint(line, Corners()[0]);
    Put(line, " to ");
    PutPoint(line, Corners()[1]);
  } else {
    Put(line, "the list turns strictly left at each corner, goes around once and holds every "
              "point: it is the hull");
  }
}

void PutBadCount(WitnessText& line, const HullWitness& w) {
  if (w.Kind == kWitnessNoCount) {
    PutOutputEnd(line, w);
    Put(line, ": h reads as 0, not within 1..");
  } else {
    Put(line, "the count ");
    PutValue(line, w, w.Count);
    Put(line, " is not within 1..");
  }
  PutInt(line, w.N);
  Put(line, ", so no list is read");
}

void PutTurn(WitnessText& line, const HullWitness& w) {
  const int32_t k = w.Position;
  const int32_t h = w.Count;
  Put(line, "the turn at ");
  PutCorner(line, k);
  Put(line, ", from ");
  PutPoint(line, Corners()[k == 0 ? h - 1 : k - 1]);
  Put(line, " to ");
  PutPoint(line, Corners()[k == h - 1 ? 0 : k + 1]);
  switch (w.Turn) {
    case kTurnRight: Put(line, ", is clockwise: the corner is no corner of the hull"); break;
    case kTurnRepeated: Put(line, ": the corner repeats a neighbour's point"); break;
    case kTurnBetween: Put(line, ": the corner lies between its neighbours, on one line"); break;
    case kTurnBack: Put(line, ": the list doubles back along one line"); break;
  }
}

void PutPointOutside(WitnessText& line, const HullWitness& w) {
  const int32_t k = w.Position;
  const int32_t next = k == w.Count - 1 ? 0 : k + 1;
  Put(line, "point ");
  PutPoint(line, w.Point);
  Put(line, " lies outside the edge from ");
  PutCorner(line, k);
  Put(line, " to ");
  PutCorner(line, next);
  Put(line, ": a corner is missing");
}

void PutList(WitnessText& line, const HullWitness& w) {
  switch (w.Kind) {
    case kWitnessNone: return Put(line, "the test was not judged by the check");
    case kWitnessCorrect: return PutCorrect(line, w);
    case kWitnessBadPointCount:
      Put(line, "the test input gives n = ");
      PutInt(line, w.N);
      Put(line, "; a test holds 1..");
      PutInt(line, kMaxPoints);
      return Put(line, " points");
    case kWitnessFormat: return PutReadFailure(line, w, "the answer's first token, ");
    case kWitnessNoCount:
    case kWitnessBadCount: return PutBadCount(line, w);
    case kWitnessIndexFormat:
      Put(line, "corner ");
      PutInt(line, static_cast<int64_t>(w.Position) + 1);
      return PutReadFailure(line, w, " of the list, ");
    case kWitnessListEnds:
      Put(line, w.EndMarker ? "the output's end marker (byte 26 at offset "
                            : "the output ends (at offset ");
      PutInt(line, w.AnswerEnd);
      Put(line, ") after ");
      PutInt(line, w.Position);
      Put(line, " of the ");
      PutInt(line, w.Count);
      return Put(line, " corners");
    case kWitnessBadIndex:
      Put(line, "corner ");
      PutInt(line, static_cast<int64_t>(w.Position) + 1);
      Put(line, " of the list, ");
      PutValue(line, w, Corners()[w.Position]);
      Put(line, ", is not a point number within 1..");
      return PutInt(line, w.N);
    case kWitnessNotAllEqual:
      Put(line, "point ");
      PutPoint(line, w.Point);
      Put(line, " differs from the one corner ");
      return PutPoint(line, Corners()[0]);
    case kWitnessSameEnds:
      Put(line, "the two corners ");
      PutPoint(line, Corners()[0]);
      Put(line, " and ");
      PutPoint(line, Corners()[1]);
      return Put(line, " are one point");
    case kWitnessOffLine:
      Put(line, "point ");
      PutPoint(line, w.Point);
      Put(line, " lies off the line of the ends ");
      PutPoint(line, Corners()[0]);
      Put(line, " and ");
      PutPoint(line, Corners()[1]);
      return Put(line, ": the hull is no segment");
    case kWitnessBeyondEnd:
      Put(line, "point ");
      PutPoint(line, w.Point);
      Put(line, " lies on the line beyond ");
      PutCorner(line, w.Position);
      return Put(line, ", which is no end");
    case kWitnessTurn: return PutTurn(line, w);
    case kWitnessClockwise:
      return Put(line, "every turn is clockwise: the corners run clockwise, not counter-clockwise");
    case kWitnessWinds:
      Put(line, "every turn is counter-clockwise, but the polygon goes around ");
      PutInt(line, w.Winding);
      return Put(line, " times, not once");
    case kWitnessPointOutside: return PutPointOutside(line, w);
    case kWitnessFatal: return PutFatal(line, w);
  }
}

}  // namespace

ByteString WitnessLine(const HullWitness& w) {
  WitnessText line;
  line.Length = 0;
  const bool judged = w.Kind != kWitnessNone && w.Kind != kWitnessFatal &&
                      w.Kind != kWitnessBadPointCount && w.Kind != kWitnessFormat;
  if (judged && w.CountRead) PutCount(line, w);
  PutList(line, w);
  return WitnessBytes(line);
}

}  // namespace hull
