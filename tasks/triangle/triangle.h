// The triangle task's answer check. A test gives n points, a point q and the
// indices a and b of two of the points; the contestant answers with the index
// c of a third point such that the triangle abc holds q strictly inside and
// no other point of the set inside or on its border.
#ifndef TASKS_TRIANGLE_TRIANGLE_H
#define TASKS_TRIANGLE_TRIANGLE_H

#include <stdint.h>

#include "geom/geom.h"
#include "kvalor/verdict.h"
#include "textio/bytestring.h"

// The most points a test may give: the capacity of the checker's point set
// less its unused element 0.
const int32_t kMaxPoints = 100000;

// The task's verdicts, by the index of their row: with the framework's
// (kvalor/verdict.h) every verdict the triangle checker and its doors
// record. Texts in Windows-1250.
enum TriangleVerdict : uint8_t {
  kTriangleCorrect,         // "HELYES"
  kTriangleFormat,          // "HIBA: Output form\xE1tum hiba!"
  kTriangleBadIndex,        // "HIBA: hib\xE1s pont sorsz\xE1m!"
  kTriangleCornerRepeated,  // "HIBA: c nem lehet sem a, sem b!"
  kTriangleQOutside,        // "HIBA: a q pont nincs a h\xE1romsz\xF6gben!"
  kTrianglePointInside,     // "HIBA: van a ponthalmaznak h\xE1romsz\xF6gbeli pontja!"
  kTriangleBadPointCount,   // "TEST ERROR: Invalid number of points"
  kTriangleBadCornerIndex,  // "TEST ERROR: Invalid corner index"
  kTriangleVerdictCount
};
extern const VerdictRow kTriangleVerdicts[kTriangleVerdictCount];

// The row of a verdict text (Windows-1250, as a grade file holds it) among
// the task's and the framework's rows; nullptr for a text of neither.
const VerdictRow* TriangleVerdictOf(const uint8_t* bytes, int32_t length);

// The rule a test's first line must keep for the check to judge it, the
// check's own and the input validator's: n within 1..kMaxPoints, then a and
// b within 1..n, then a != b. The first fault in that order, or
// kTestDataSound.
enum TestDataFault : uint8_t {
  kTestDataSound,
  kTestDataPointCount,  // n: verdict kTriangleBadPointCount
  kTestDataCornerA,     // a: verdict kTriangleBadCornerIndex, as for the next two
  kTestDataCornerB,     // b
  kTestDataSameCorners  // a = b
};
TestDataFault TestDataRule(int32_t n, int32_t a, int32_t b);


// Judges the current test: reads the test input (checked mode: a malformed
// value ends the run with 106) and the contestant's single value (unchecked
// mode), and records the verdict of item 1, with result 1 for a correct
// answer. Called only after NextTest answered true. Leaves the witness of
// its verdict in LastWitness().
void CheckTest();

// --- The witness: what a verdict rests on -----------------------------------
//
// CheckTest fills one record for the test it judges; the details of a wrong
// answer (which side, where a point lies) are worked out only once the
// verdict is known not to be "HELYES", so a correct answer costs nothing.

enum WitnessKind : uint8_t {
  kWitnessNone,            // nothing judged yet
  kWitnessCorrect,         // "HELYES"
  kWitnessBadPointCount,   // test data: n not within 1..kMaxPoints
  kWitnessBadCornerIndex,  // test data: a or b not within 1..n, or a = b
  kWitnessFormat,          // the answer's first value could not be read
  kWitnessNoNumber,        // the output holds no number: c reads as 0
  kWitnessBadIndex,        // c not within 1..n
  kWitnessCornerRepeated,  // c = a or c = b
  kWitnessQOutside,        // q on or outside a side of the triangle
  kWitnessPointInside,     // another point inside or on the border
  kWitnessFatal            // the check ended the run (NoteFatalInCheck)
};

// How far CheckTest had got, for a run that it ended with a fatal error.
enum CheckStage : uint8_t {
  kStageHeader,   // reading n, qx, qy, a, b
  kStagePoints,   // reading the points; PointsRead of them are in
  kStageAnswer,   // reading the answer
  kStageCorners,  // orienting the corners a, b, c
  kStageQ,        // testing q against the sides
  kStageScan      // testing the other points
};

// Where q or the witness point lies against the side or triangle named.
enum WitnessPlace : uint8_t {
  kPlaceOutside,  // strictly on the outer side of the side's line
  kPlaceOnSide,   // on the side, between its two corners
  kPlaceOnLine,   // on the side's line, beyond its corner End
  kPlaceCorner,   // on the corner End itself
  kPlaceInside    // strictly inside the triangle
};

// A side of the triangle, by the labels of its corners ('a', 'b', 'c') in
// the order ab, bc, ca whatever way the corners run.
struct WitnessSide {
  char From;
  char To;
};

struct TriangleWitness {
  WitnessKind Kind;
  CheckStage Stage;
  // The test's first line and the answer, as read (a, b before any
  // exchange); Pont.Sorszam of Q is 0.
  int32_t N;
  Pont Q;
  int32_t A, B, C;
  // The points of the test: TestPoints()[1..PointsRead].
  int32_t PointsRead;
  // The corners run clockwise (the check exchanged a and b), or are
  // collinear (no q can lie inside).
  bool Clockwise;
  bool Collinear;
  // kWitnessBadCornerIndex: 'a' or 'b' for the index at fault, '=' for a = b.
  // kWitnessCornerRepeated: 'a' or 'b', the corner c repeats.
  char Corner;
  // kWitnessFormat, kWitnessNoNumber, kWitnessBadIndex: the answer's read.
  // ReadError is the number it left (106, or a platform read's); Token and
  // TokenStart its first token (TokenStart -1: none); AnswerEnd the offset
  // where the read stopped, at an end marker when EndMarker.
  uint16_t ReadError;
  int64_t TokenStart;
  ByteString Token;
  int64_t AnswerEnd;
  bool EndMarker;
  // kWitnessQOutside: the first side q fails, in the order the check tests
  // them, and Place (kPlaceOutside, kPlaceOnSide, kPlaceOnLine, kPlaceCorner
  // with End the corner's label). kWitnessPointInside: the first point by
  // the check's order, its index Point, and Place (kPlaceInside; kPlaceOnSide
  // with Side; kPlaceCorner with End); AtQ when it has q's coordinates.
  WitnessSide Side;
  char End;
  WitnessPlace Place;
  int32_t Point;
  bool AtQ;
  // kWitnessFatal: the error's number, Stage says where, and FatalOffset
  // is where the test input's read then stood (the offset of the byte after
  // the value at fault, when it was a malformed value).
  uint16_t Fatal;
  int64_t FatalOffset;
};

// The witness of the test CheckTest judged last (or is judging).
const TriangleWitness& LastWitness();

// The points of that test, P[1..LastWitness().PointsRead], read only.
const PontHalmaz& TestPoints();

// The point a corner label stands for in `w`: 'a', 'b' or 'c'; 0 when its
// index lies outside the points read.
int32_t CornerIndex(const TriangleWitness& w, char label);

// For a fatal handler (SetFatalHandler): records that the check ended the
// run with `number` at its current stage, when a test was being judged.
void NoteFatalInCheck(uint16_t number);

// The witness as one English line, ASCII (so also UTF-8), without a line
// end: the same words for every program that shows it (the framework's
// checker on standard error, the programs for other judging systems, the
// picture of a test). Bytes the contestant wrote appear only as printable
// ASCII, other bytes as \xNN, cut short. Formats in docs/organisers.md.
ByteString WitnessLine(const TriangleWitness& w);

// A point as every line of the task writes it: "(x, y)".
ByteString PointText(const Pont& p);

#endif
