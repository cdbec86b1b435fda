// The point-in-polygon task's answer check. A test gives a simple polygon of
// n vertices, in order (either orientation), and a point q; the contestant
// answers with one integer: -1 when q lies strictly inside the polygon, 0
// when it lies on its border, 1 when it lies strictly outside.
//
// The test input: the line "n qx qy", then n lines "x y", the vertices 1..n;
// side k runs from vertex k to vertex k + 1, side n from vertex n back to
// vertex 1.
#ifndef TASKS_POLYGON_POLYGON_H
#define TASKS_POLYGON_POLYGON_H

#include <stdint.h>

#include "geom/geom.h"
#include "kvalor/verdict.h"
#include "textio/bytestring.h"
#include "textio/textio.h"

// The vertex count of a test: 3..100000 (a point set holds them at 0..n-1).
const int32_t kMinVertices = 3;
const int32_t kMaxVertices = 100000;

// The coordinate bound of a test, q's included: one less than the
// orientation routines' kSafeCoordinate, since SokszogHelyzet's far point
// lies one unit left of the leftmost vertex. Within it the location never
// overflows.
const int64_t kPolygonCoordinate = kSafeCoordinate - 1;

// The task's verdicts, by the index of their row: with the framework's
// (kvalor/verdict.h) every verdict the polygon checker and its doors record.
// A wrong answer's verdict says where q truly lies. Texts in Windows-1250.
enum PolygonVerdict : uint8_t {
  kPolygonCorrect,         // "HELYES"
  kPolygonFormat,          // "HIBA: Output form\xE1tum hiba!"
  kPolygonBadValue,        // "HIBA: a v\xE1lasz csak -1, 0 vagy 1 lehet!"
  kPolygonTrulyInside,     // "HIBA: a q pont a soksz\xF6g belsej\xE9ben van!"
  kPolygonTrulyOnBorder,   // "HIBA: a q pont a soksz\xF6g hat\xE1r\xE1n van!"
  kPolygonTrulyOutside,    // "HIBA: a q pont a soksz\xF6g\xF6n k\xEDv\xFCl van!"
  kPolygonBadVertexCount,  // "TEST ERROR: Invalid number of vertices"
  kPolygonBadCoordinate,   // "TEST ERROR: Coordinate out of range"
  kPolygonVerdictCount
};
extern const VerdictRow kPolygonVerdicts[kPolygonVerdictCount];

// The rule a test's values must keep for the check to judge it, the check's
// own and the input validator's: n within kMinVertices..kMaxVertices, and
// every coordinate (q's and the vertices') within +-kPolygonCoordinate.
bool VertexCountSound(int32_t n);
bool CoordinateSound(int64_t value);

// Judges the current test: reads the test input (checked mode: a malformed
// value ends the run with 106) and the contestant's one value (unchecked
// mode), locates q with SokszogHelyzet and records the verdict of item 1,
// with result 1 for a correct answer. Called only after NextTest (or a
// one-test preparation) answered that the files are open. Leaves the
// witness in LastPolygonWitness().
void CheckPolygonTest();

// --- The witness -------------------------------------------------------------
//
// The check fills the record as it goes; where q lies and why (the side or
// vertex it lies on, the crossings that make it inside or outside) is worked
// out from the vertices only when a line is asked for, so a correct answer
// costs the check nothing more.

enum PolygonWitnessKind : uint8_t {
  kPolygonWitnessNone,         // nothing judged yet
  kPolygonWitnessCorrect,      // "HELYES"
  kPolygonWitnessWrong,        // a value of -1, 0, 1 that is not q's place
  kPolygonWitnessFormat,       // the answer's first token is not an integer
  kPolygonWitnessNoNumber,     // the output holds no token at all
  kPolygonWitnessBadValue,     // an integer other than -1, 0, 1
  kPolygonWitnessVertexCount,  // test data: n not within 3..100000
  kPolygonWitnessCoordinate,   // test data: a coordinate beyond the bound
  kPolygonWitnessFatal         // the check ended the run (NotePolygonFatal)
};

// How far the check had got, for a run that it ended with a fatal error.
enum PolygonStage : uint8_t {
  kPolygonStageHeader,    // reading n, qx, qy
  kPolygonStageVertices,  // reading the vertices; VerticesRead of them are in
  kPolygonStageAnswer,    // reading the answer
  kPolygonStageLocate     // locating q
};

struct PolygonWitness {
  PolygonWitnessKind Kind;
  PolygonStage Stage;
  // The test's first line as read; Pont.Sorszam of Q is 0.
  int32_t N;
  Pont Q;
  // The vertices of the test: PolygonVertices()[0..VerticesRead-1].
  int32_t VerticesRead;
  // The answer as read, and q's place as SokszogHelyzet gave it (both -1, 0
  // or 1), for kPolygonWitnessCorrect and kPolygonWitnessWrong.
  int32_t Answer;
  int32_t Truth;
  // The answer's read, for kPolygonWitnessFormat, NoNumber and BadValue:
  // ReadError is the number it left (106, or a platform read's); Token and
  // TokenStart its first token (TokenStart -1: none); AnswerEnd the offset
  // where the read stopped, at an end marker when EndMarker.
  uint16_t ReadError;
  int64_t TokenStart;
  ByteString Token;
  int64_t AnswerEnd;
  bool EndMarker;
  // kPolygonWitnessFatal: the error's number, Stage says where, and
  // FatalOffset is where the test input's read then stood.
  uint16_t Fatal;
  int64_t FatalOffset;
};

// The witness of the test the check judged last (or is judging).
const PolygonWitness& LastPolygonWitness();

// The vertices of that test, P[0..LastPolygonWitness().VerticesRead-1],
// vertex k of the test at P[k-1] with Sorszam k; read only.
const PontHalmaz& PolygonVertices();

// For a fatal handler: records that the check ended the run with `number`
// at its current stage, when a test was being judged; answers whether it
// did.
bool NotePolygonFatal(uint16_t number);

// Where q lies, and why, worked out from the vertices of a test whose values
// are all sound (n vertices within the bound): the facts a witness line and
// a picture name.
enum PolygonPlaceKind : uint8_t {
  kPlaceAtVertex,     // q is vertex Index
  kPlaceOnSide,       // q lies on side Index, between its two vertices
  kPlaceNoneBelow,    // no vertex lies strictly below q: outside
  kPlaceByCrossings   // the segment from q to Far crosses Crossings sides
};
struct PolygonPlace {
  PolygonPlaceKind Kind;
  int32_t Index;      // a vertex or side number, 1..n
  Pont Far;           // kPlaceByCrossings: the far point R of SokszogHelyzet
  int32_t Crossings;  // kPlaceByCrossings: odd inside, even outside
  int32_t FirstCrossed;  // the first side crossed, 0 for none
};
PolygonPlace LocateInPolygon(const PontHalmaz& P, int32_t n, const Pont& q);

// Whether segment q -> far crosses side k (1..n) of the polygon, as
// LocateInPolygon counts it: both strict sign tests of SokszogHelyzet.
bool CrossesSide(const PontHalmaz& P, int32_t n, int32_t k, const Pont& q, const Pont& far);

// The witness as one English line, printable ASCII, without a line end:
// the same words for every program that shows it. Bytes the contestant
// wrote appear only as printable ASCII, other bytes as \xNN, cut short.
ByteString PolygonWitnessLine(const PolygonWitness& w);

// --- The simple-polygon rule --------------------------------------------------
//
// A test's polygon must be simple: no two consecutive vertices equal (the
// last and the first included), and two sides meet only where neighbours
// share their common vertex. Collinear consecutive vertices are allowed; a
// side that doubles back along its neighbour is not.

enum SimpleFault : uint8_t {
  kSimpleSound,
  kSimpleRepeatedVertex,  // vertex First equals vertex First + 1 (n: vertex 1)
  kSimpleDoublesBack,     // sides First and Second = First + 1 (or n and 1)
                          // are neighbours that overlap beyond their vertex
  kSimpleSidesMeet        // sides First < Second, not neighbours, share a point
};
struct SimpleVerdict {
  SimpleFault Fault;
  int32_t First;
  int32_t Second;
};

// Decides the rule for the polygon P[0..n-1] (3 <= n <= kPontHalmazMeret - 1,
// every coordinate within +-kSafeCoordinate): the consecutive vertices and
// neighbouring sides in one pass, then one sweep over the sides in the
// order of their endpoints (x, then y) that keeps the sides the sweep line
// meets in order and tests with Metszik each pair that becomes adjacent
// there. O(n log n) time; the sweep's order and its tree take O(n) memory
// of their own, allocated for the call. Some meeting pair is named when
// there is one (not necessarily the first by number).
SimpleVerdict CheckSimplePolygon(const PontHalmaz& P, int32_t n);

// Whether sides i and j (1..n, i != j) of the polygon break the rule
// between them: neighbours that overlap beyond their common vertex, or
// sides that are not neighbours and share a point. Constant time; the rule
// pair by pair, for the sweep and for a check of it by all pairs.
bool SidesBreakRule(const PontHalmaz& P, int32_t n, int32_t i, int32_t j);

// --- The input rule (polygon_input.cpp) ---------------------------------------

// The task's input rule, kTaskInput.ValidateInput (programs/validator.h):
// reads the whole test through the validator's reads and refuses it, with
// the reason, when its vertex count or a coordinate breaks the check's
// rule, or when CheckSimplePolygon finds the polygon not simple (the reason
// names the vertex or the two sides).
struct ValidatorReads;
void ValidatePolygonInput(ValidatorReads& reads);

#endif
