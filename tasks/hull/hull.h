// The convex hull task's answer check. A test gives n points (repeated
// points allowed); the contestant answers with h, the number of the hull's
// corners, and then the indices of those corners counter-clockwise, starting
// anywhere, no three consecutive ones on a line. All points equal: h = 1 and
// any of them; all on one line, at least two distinct: h = 2 and the two
// ends in either order. For a corner that several equal points share, any
// of their indices.
//
// Two scored items, judged apart: item 1 the count h, right when it is the
// hull's number of corners; item 2 the list, right when it is exactly the
// hull's corners in that order. The list is the h values that follow the
// count, whatever follows them. So a count outside 1..n reads no list (item
// 2 "hib\xE1s cs\xFAcssz\xE1m"); a count that is not the hull's reads a
// list that cannot be the hull, and item 2 names its fault all the same; a
// value of the list that is no integer is a format error of item 2 alone,
// one missing or outside 1..n a bad point number; an output whose first
// token is no integer is a format error of both items.
#ifndef TASKS_HULL_HULL_H
#define TASKS_HULL_HULL_H

#include <stdint.h>

#include "geom/geom.h"
#include "kvalor/verdict.h"
#include "textio/bytestring.h"

namespace hull {

// The most points a test may give.
const int32_t kMaxPoints = 100000;

// The task's verdicts, by the index of their row; with the framework's
// (kvalor/verdict.h) every verdict the hull checker and its doors record.
// Texts in Windows-1250.
enum HullVerdict : uint8_t {
  kHullCorrect,        // "HELYES"
  kHullFormat,         // "HIBA: Output form\xE1tum hiba!"
  kHullWrongCount,     // "HIBA: rossz a cs\xFAcsok sz\xE1ma!"   (item 1)
  kHullBadCount,       // "HIBA: hib\xE1s cs\xFAcssz\xE1m!"        (item 2: h not 1..n)
  kHullBadIndex,       // "HIBA: hib\xE1s pont sorsz\xE1m!"
  kHullExtraCorner,    // "HIBA: f\xF6l\xF6sleges cs\xFAcs a list\xE1ban!"
  kHullNotConvex,      // "HIBA: a soksz\xF6g nem konvex!"
  kHullClockwise,      // "HIBA: a cs\xFAcsok az \xF3ramutat\xF3 j\xE1r\xE1sa szerint k\xF6vetik egym\xE1st!"
  kHullPointOutside,   // "HIBA: van a soksz\xF6g\xF6n k\xEDv\xFCli pont!"
  kHullBadPointCount,  // "TEST ERROR: Invalid number of points"
  kHullVerdictCount
};
extern const VerdictRow kHullVerdicts[kHullVerdictCount];

// The row of a verdict text (Windows-1250) among the task's and the
// framework's rows; nullptr for a text of neither.
const VerdictRow* HullVerdictOf(const uint8_t* bytes, int32_t length);

// The rule of a test's first line, the check's own and the input
// validator's: 1 <= n <= kMaxPoints.
bool PointCountSound(int32_t n);

// Judges the current test: reads the test input (checked mode: a malformed
// value ends the run with 106) and the contestant's output (unchecked mode),
// and records the verdicts of items 1 and 2, result 1 for each right one.
// Where the run has a single item (a catalogue entry of one item, or one
// test judged for another judging system), item 1 stands for the whole
// answer instead: right only when the count and the list both are, with
// the verdict of the list, or of the count when only the count is wrong.
// Called only after NextTest answered true. Leaves the witness.
void CheckTest();

// --- The witness ---------------------------------------------------------

// What the list (item 2) was judged on; the count's verdict follows from
// Count and HullCount.
enum WitnessKind : uint8_t {
  kWitnessNone,           // nothing judged yet
  kWitnessCorrect,        // the list is the hull
  kWitnessBadPointCount,  // test data: n not within 1..kMaxPoints
  kWitnessFormat,         // the output's first token is not an integer
  kWitnessNoCount,        // the output holds no number: h reads as 0
  kWitnessBadCount,       // h not within 1..n: no list read
  kWitnessIndexFormat,    // corner Position's token is not an integer
  kWitnessListEnds,       // the output ends before corner Position
  kWitnessBadIndex,       // corner Position is not within 1..n
  kWitnessNotAllEqual,    // h = 1: point Point differs from the corner
  kWitnessSameEnds,       // h = 2: both corners have the same coordinates
  kWitnessOffLine,        // h = 2: point Point lies off the ends' line
  kWitnessBeyondEnd,      // h = 2: point Point lies on the line beyond corner Position
  kWitnessTurn,           // h >= 3: the turn at corner Position is not strictly left
  kWitnessClockwise,      // h >= 3: every turn strictly right, once around
  kWitnessWinds,          // h >= 3: every turn strictly left, Winding times around
  kWitnessPointOutside,   // point Point lies strictly outside edge Position -> Position + 1
  kWitnessFatal           // the check ended the run (NoteFatalInCheck)
};

// How far CheckTest had got, for a run it ended with a fatal error.
enum CheckStage : uint8_t {
  kStageHeader,  // reading n
  kStagePoints,  // reading the points; PointsRead of them are in
  kStageAnswer,  // reading h and the list
  kStageTurns,   // the turns at the corners
  kStageScan,    // every point against the polygon
  kStageCount    // the hull's own count, for a wrong list
};

// kWitnessTurn: what the corner's neighbours make of it.
enum TurnPlace : uint8_t {
  kTurnRight,     // a strictly right turn
  kTurnRepeated,  // the corner has the coordinates of a neighbour
  kTurnBetween,   // on the segment between its neighbours: a superfluous corner
  kTurnBack       // on their line, not between them: the path doubles back
};

struct HullWitness {
  WitnessKind Kind;
  CheckStage Stage;
  int32_t N;
  int32_t PointsRead;
  // The answer: the count as read, and the corners' indices read so far,
  // Corners()[0..CornersRead - 1]. CountRead: the count could be read.
  bool CountRead;
  int32_t Count;
  int32_t CornersRead;
  // The hull's own number of corners, when it is known (HullCountKnown):
  // always for a judged test whose count could be read.
  bool HullCountKnown;
  int32_t HullCount;
  // The list's fault: the corner's place in the list, 0-based (for an
  // edge, its first corner), the point of the set at fault (its index, 1..n),
  // the turn's kind, the number of times the polygon winds around.
  int32_t Position;
  int32_t Point;
  TurnPlace Turn;
  int32_t Winding;
  // The answer's read that failed: the error number it left (106, or a
  // platform read's), the token (TokenStart -1: none) and where the read
  // stopped, at an end marker when EndMarker.
  uint16_t ReadError;
  int64_t TokenStart;
  ByteString Token;
  int64_t AnswerEnd;
  bool EndMarker;
  // kWitnessFatal: the error's number; Stage says where, FatalOffset where
  // the test input's read then stood.
  uint16_t Fatal;
  int64_t FatalOffset;
};

// The witness of the test CheckTest judged last (or is judging).
const HullWitness& LastWitness();

// Point i (1..LastWitness().PointsRead) of that test, Sorszam = i.
Pont TestPoint(int32_t i);

// The answer's corner indices, [0..LastWitness().CornersRead - 1].
const int32_t* Corners();

// For a fatal handler: records that the check ended the run with `number`
// at its current stage, when a test was being judged.
void NoteFatalInCheck(uint16_t number);

// The witness as one English line of printable ASCII, without a line end, at
// most 255 bytes: the count's judgement, then the list's. Bytes the
// contestant wrote appear only as printable ASCII, others as \xNN.
ByteString WitnessLine(const HullWitness& w);

}  // namespace hull

#endif
