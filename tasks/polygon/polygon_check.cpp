#include "tasks/polygon/polygon.h"

#include "kvalor/kvalor.h"

namespace {

// The vertices of the test being judged, vertex k at P[k - 1] as
// SokszogHelyzet takes them (indices from 0). Filled afresh for every test.
PontHalmaz P;

PolygonWitness gWitness;
// True once the check has started on a test: a fatal error before that is
// none of the check's.
bool gStarted = false;

void Verdict(PolygonVerdict verdict) { SetVerdict(1, kPolygonVerdicts[verdict]); }

// One value of the test input, in checked mode. The number is looked at
// here first, so that the common case makes no call for it.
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

void PutVertex(int32_t k, int32_t x, int32_t y) {
  Pont& p = P[k - 1];
  p.x = x;
  p.y = y;
  p.Sorszam = k;
}

// Reads the vertices 1..n, each line x and y and the line skip, in checked
// mode, into P, and extends `box` by them; `read` is kept at the number of
// vertices stored, so that a fatal error names the line it stopped at. The
// lines of the common form come from the reader in batches, each exactly as
// the three operations would read it; any other line is read by the three
// operations with their checks. Always inlined, so that a fatal report
// names the check as the caller of the failing read.
[[gnu::always_inline]] inline void ReadVertices(int32_t n, BoundingBox& box, int32_t& read) {
  const int32_t kBatch = 512;
  int32_t pairs[2 * kBatch];
  for (int32_t k = 1; k <= n;) {
    const int32_t wanted = n - k + 1 < kBatch ? n - k + 1 : kBatch;
    const int32_t lines = ReadIntegerPairs(InputFile, pairs, wanted);
    ExtendBoxByPoints(box, pairs, lines);
    for (int32_t i = 0; i < lines; i++) PutVertex(k + i, pairs[2 * i], pairs[2 * i + 1]);
    k += lines;
    read = k - 1;
    if (lines < wanted) {
      const int32_t x = ReadInputValue();
      const int32_t y = ReadInputValue();
      SkipInputLine();
      PutVertex(k, x, y);
      ExtendBox(box, P[k - 1]);
      read = k;
      k++;
    }
  }
}

bool BoxSound(const BoundingBox& box) {
  return CoordinateSound(box.MinX) && CoordinateSound(box.MaxX) && CoordinateSound(box.MinY) &&
         CoordinateSound(box.MaxY);
}

// The test's first line and its vertices, in checked mode. False, with the
// test-data verdict, when the test cannot be judged: a count outside
// 3..100000 (the point set holds no more, and fewer make no polygon), or a
// coordinate beyond the bound, where the location could overflow and end
// the run for the test's fault.
[[gnu::always_inline]] inline bool ReadTest(PolygonWitness& w) {
  const int32_t n = ReadInputValue();
  const int32_t qx = ReadInputValue();
  const int32_t qy = ReadInputValue();
  SkipInputLine();
  w.N = n;
  w.Q.x = qx;
  w.Q.y = qy;
  w.Q.Sorszam = 0;
  if (!VertexCountSound(n)) {
    Verdict(kPolygonBadVertexCount);
    w.Kind = kPolygonWitnessVertexCount;
    return false;
  }
  w.Stage = kPolygonStageVertices;
  BoundingBox box = EmptyBox();
  ExtendBox(box, w.Q);
  ReadVertices(n, box, w.VerticesRead);
  if (!BoxSound(box)) {
    Verdict(kPolygonBadCoordinate);
    w.Kind = kPolygonWitnessCoordinate;
    return false;
  }
  return true;
}

void NoteAnswerRead(PolygonWitness& w, uint16_t error, const TokenNote& note) {
  w.ReadError = error;
  w.TokenStart = note.Start;
  w.Token = note.Token;
  w.AnswerEnd = OutputFile.BufferStart + OutputFile.Position;
  w.EndMarker = OutputFile.Position < OutputFile.DataEnd &&
                OutputFile.Buffer[OutputFile.Position] == kEndMarker;
}

// The contestant's answer, into the witness. False, with its verdict, when
// it is no integer, when there is none (an empty output would read as 0,
// the border, so it is a format fault here, not an answer), or when it is
// none of -1, 0, 1.
[[gnu::always_inline]] inline bool ReadAnswer(PolygonWitness& w) {
  w.Stage = kPolygonStageAnswer;
  int32_t value;
  TokenNote note;
  ReadIntegerNoted(OutputFile, value, note);
  EndRead(OutputFile);
  w.Answer = value;
  const uint16_t readError = TakeErrorNumber();
  if (readError != 0 || note.Start < 0) {
    Verdict(kPolygonFormat);
    NoteAnswerRead(w, readError, note);
    w.Kind = readError != 0 ? kPolygonWitnessFormat : kPolygonWitnessNoNumber;
    return false;
  }
  if (value < -1 || value > 1) {
    Verdict(kPolygonBadValue);
    NoteAnswerRead(w, 0, note);
    w.Kind = kPolygonWitnessBadValue;
    return false;
  }
  return true;
}

}  // namespace

const VerdictRow kPolygonVerdicts[kPolygonVerdictCount] = {
    {kClassCorrect, "HELYES", false},
    {kClassFormat, "HIBA: Output form\xE1tum hiba!", false},
    {kClassWrong, "HIBA: a v\xE1lasz csak -1, 0 vagy 1 lehet!", false},
    {kClassWrong, "HIBA: a q pont a soksz\xF6g belsej\xE9" "ben van!", false},
    {kClassWrong, "HIBA: a q pont a soksz\xF6g hat\xE1r\xE1n van!", false},
    {kClassWrong, "HIBA: a q pont a soksz\xF6g\xF6n k\xEDv\xFCl van!", false},
    // Test data the check cannot judge on is a problem of the test, not of
    // the contestant.
    {kClassTestProblem, "TEST ERROR: Invalid number of vertices", false},
    {kClassTestProblem, "TEST ERROR: Coordinate out of range", false},
};

bool VertexCountSound(int32_t n) { return n >= kMinVertices && n <= kMaxVertices; }

bool CoordinateSound(int64_t value) {
  return value >= -kPolygonCoordinate && value <= kPolygonCoordinate;
}

const PolygonWitness& LastPolygonWitness() { return gWitness; }

const PontHalmaz& PolygonVertices() { return P; }

bool NotePolygonFatal(uint16_t number) {
  if (!gStarted || gWitness.Kind != kPolygonWitnessNone) return false;
  gWitness.Kind = kPolygonWitnessFatal;
  gWitness.Fatal = number;
  gWitness.FatalOffset = InputFile.BufferStart + InputFile.Position;
  return true;
}

// The check in its steps: reading the test, reading the answer, locating q.
// Each step is inlined here, so that a fatal report names this routine as
// the caller of a failing read.
void CheckPolygonTest() {
  gStarted = true;
  PolygonWitness& w = gWitness;
  w = PolygonWitness{};
  w.Kind = kPolygonWitnessNone;
  w.Stage = kPolygonStageHeader;
  w.TokenStart = -1;
  if (!ReadTest(w)) return;
  if (!ReadAnswer(w)) return;
  // The test's values are sound, so the location cannot overflow; the
  // simple-polygon rule is the input validator's, which the check trusts:
  // SokszogHelyzet's even-odd count is the place of q for a simple polygon.
  w.Stage = kPolygonStageLocate;
  w.Truth = SokszogHelyzet(P, w.N, w.Q);
  if (w.Answer == w.Truth) {
    SetResult(1, 1);
    Verdict(kPolygonCorrect);
    w.Kind = kPolygonWitnessCorrect;
    return;
  }
  Verdict(w.Truth < 0 ? kPolygonTrulyInside
                      : w.Truth == 0 ? kPolygonTrulyOnBorder : kPolygonTrulyOutside);
  w.Kind = kPolygonWitnessWrong;
}
