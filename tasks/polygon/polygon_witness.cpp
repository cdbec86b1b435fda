// The witness of a verdict: where q lies and why, worked out from the
// vertices once a line is asked for, and the one line that says it.
#include "kvalor/witness_text.h"
#include "tasks/polygon/polygon.h"

namespace {

bool SameCoordinates(const Pont& p, const Pont& r) { return p.x == r.x && p.y == r.y; }

// Vertex k (1..n) and the one after it, as side k joins them.
const Pont& VertexOf(const PontHalmaz& P, int32_t k) { return P[k - 1]; }
const Pont& NextVertexOf(const PontHalmaz& P, int32_t n, int32_t k) { return P[k % n]; }

}  // namespace

bool CrossesSide(const PontHalmaz& P, int32_t n, int32_t k, const Pont& q, const Pont& far) {
  const Pont& a = VertexOf(P, k);
  const Pont& b = NextVertexOf(P, n, k);
  return Irany(a, b, far) * Irany(a, b, q) < 0 && Irany(far, q, a) * Irany(far, q, b) < 0;
}

// The same decisions as SokszogHelyzet, made again with their reasons kept:
// the vertex or side q lies on (the least number), or the far point and the
// sides the segment to it crosses. Within the task's bound nothing here can
// overflow.
PolygonPlace LocateInPolygon(const PontHalmaz& P, int32_t n, const Pont& q) {
  PolygonPlace place = {};
  for (int32_t k = 1; k <= n; k++) {
    if (!SameCoordinates(VertexOf(P, k), q)) continue;
    place.Kind = kPlaceAtVertex;
    place.Index = k;
    return place;
  }
  for (int32_t k = 1; k <= n; k++) {
    if (!RajtaVan(VertexOf(P, k), NextVertexOf(P, n, k), q)) continue;
    place.Kind = kPlaceOnSide;
    place.Index = k;
    return place;
  }
  bool below = false;
  int64_t level = 0;
  int64_t leastX = P[0].x;
  for (int32_t i = 0; i < n; i++) {
    if (P[i].y < q.y && (!below || P[i].y > level)) {
      level = P[i].y;
      below = true;
    }
    if (P[i].x < leastX) leastX = P[i].x;
  }
  if (!below) {
    place.Kind = kPlaceNoneBelow;
    return place;
  }
  place.Kind = kPlaceByCrossings;
  place.Far.x = leastX - 1;
  place.Far.y = level;
  place.Far.Sorszam = 0;
  for (int32_t k = 1; k <= n; k++) {
    if (!CrossesSide(P, n, k, q, place.Far)) continue;
    if (place.Crossings == 0) place.FirstCrossed = k;
    place.Crossings++;
  }
  return place;
}

// --- The line ---------------------------------------------------------------

namespace {

void PutPoint(WitnessText& line, const Pont& p) { PutPoint(line, p.x, p.y); }

// "vertex 3 (4, 4)"
void PutVertex(WitnessText& line, const PontHalmaz& P, int32_t k) {
  Put(line, "vertex ");
  PutInt(line, k);
  PutChar(line, ' ');
  PutPoint(line, VertexOf(P, k));
}

const char* PlaceWord(int32_t value) {
  return value < 0 ? "inside" : value == 0 ? "on the border" : "outside";
}

// Where q lies and why: "q (2, 2) lies strictly inside the polygon of 4
// vertices: the segment from q to R (-1, 0) crosses 1 side (side 4 first)".
void PutPlace(WitnessText& line, const PolygonWitness& w) {
  const PontHalmaz& P = PolygonVertices();
  const int32_t n = w.N;
  const PolygonPlace place = LocateInPolygon(P, n, w.Q);
  Put(line, "q ");
  PutPoint(line, w.Q);
  switch (place.Kind) {
    case kPlaceAtVertex:
      Put(line, " is ");
      PutVertex(line, P, place.Index);
      Put(line, " of the polygon of ");
      PutInt(line, n);
      Put(line, " vertices, on its border");
      return;
    case kPlaceOnSide:
      Put(line, " lies on side ");
      PutInt(line, place.Index);
      Put(line, " of the polygon of ");
      PutInt(line, n);
      Put(line, " vertices, from ");
      PutVertex(line, P, place.Index);
      Put(line, " to ");
      PutVertex(line, P, place.Index % n + 1);
      return;
    case kPlaceNoneBelow:
      Put(line, " lies strictly outside the polygon of ");
      PutInt(line, n);
      Put(line, " vertices: no vertex lies below it, and it lies on no side");
      return;
    case kPlaceByCrossings:
      // The longest line of all (coordinates of ten digits, counts of six)
      // stays within the 255 bytes of a witness line.
      Put(line, place.Crossings % 2 != 0 ? " lies strictly inside" : " lies strictly outside");
      Put(line, ": the segment from q to R ");
      PutPoint(line, place.Far);
      Put(line, ", left of every vertex at the highest vertex level below q, crosses ");
      if (place.Crossings == 0) {
        Put(line, "no side");
        return;
      }
      PutInt(line, place.Crossings);
      Put(line, place.Crossings == 1 ? " side" : " sides");
      Put(line, place.Crossings % 2 != 0 ? " (odd; side " : " (even; side ");
      PutInt(line, place.FirstCrossed);
      Put(line, " first)");
      return;
  }
}

void PutAnswerOf(WitnessText& line, const PolygonWitness& w) {
  Put(line, "the answer ");
  PutInt(line, w.Answer);
  Put(line, " (");
  Put(line, PlaceWord(w.Answer));
  Put(line, ")");
}

void PutFormat(WitnessText& line, const PolygonWitness& w) {
  if (w.ReadError != kErrorBadNumber) {
    Put(line, "the output could not be read (error ");
    PutInt(line, w.ReadError);
    Put(line, ", at offset ");
    PutInt(line, w.AnswerEnd);
    PutChar(line, ')');
    return;
  }
  Put(line, "the answer's first token, ");
  PutToken(line, w.Token);
  Put(line, " at offset ");
  PutInt(line, w.TokenStart);
  Put(line, ", is not an integer");
}

void PutNoNumber(WitnessText& line, const PolygonWitness& w) {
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
  Put(line, ": no answer (an empty output is not taken as 0)");
}

bool TokenIsDecimalOf(const ByteString& token, int32_t value) {
  return StrEqual(token, IntToText(value));
}

void PutBadValue(WitnessText& line, const PolygonWitness& w) {
  Put(line, "the answer ");
  if (!TokenIsDecimalOf(w.Token, w.Answer)) {
    PutToken(line, w.Token);
    Put(line, " reads as ");
  }
  PutInt(line, w.Answer);
  Put(line, " is none of -1 (inside), 0 (on the border), 1 (outside)");
}

void PutCoordinate(WitnessText& line, const PolygonWitness& w) {
  Put(line, "the test input gives ");
  const PontHalmaz& P = PolygonVertices();
  if (!CoordinateSound(w.Q.x) || !CoordinateSound(w.Q.y)) {
    Put(line, "q ");
    PutPoint(line, w.Q);
  } else {
    int32_t k = 1;
    while (k < w.VerticesRead &&
           CoordinateSound(VertexOf(P, k).x) && CoordinateSound(VertexOf(P, k).y))
      k++;
    PutVertex(line, P, k);
  }
  Put(line, ", beyond +-");
  PutInt(line, kPolygonCoordinate);
  Put(line, ", the bound within which q is located exactly");
}

void PutFatal(WitnessText& line, const PolygonWitness& w) {
  Put(line, "fatal error ");
  PutInt(line, w.Fatal);
  Put(line, ": ");
  if (w.Stage == kPolygonStageHeader || w.Stage == kPolygonStageVertices) {
    PutInputFault(line, w.Fatal, "vertex",
                  w.Stage == kPolygonStageHeader ? 0 : static_cast<int64_t>(w.VerticesRead) + 1,
                  w.FatalOffset);
  } else if (w.Stage == kPolygonStageLocate) {
    Put(line, "the location of q ended the run");
  } else {
    Put(line, "the check ended the run while reading the answer");
  }
}

void PutWitness(WitnessText& line, const PolygonWitness& w) {
  switch (w.Kind) {
    case kPolygonWitnessNone:
      Put(line, "the test was not judged by the check");
      return;
    case kPolygonWitnessCorrect:
      PutAnswerOf(line, w);
      Put(line, " is right: ");
      PutPlace(line, w);
      return;
    case kPolygonWitnessWrong:
      PutAnswerOf(line, w);
      Put(line, " is wrong: ");
      PutPlace(line, w);
      return;
    case kPolygonWitnessFormat: return PutFormat(line, w);
    case kPolygonWitnessNoNumber: return PutNoNumber(line, w);
    case kPolygonWitnessBadValue: return PutBadValue(line, w);
    case kPolygonWitnessVertexCount:
      Put(line, "the test input gives n = ");
      PutInt(line, w.N);
      Put(line, "; a test's polygon has ");
      PutInt(line, kMinVertices);
      Put(line, "..");
      PutInt(line, kMaxVertices);
      Put(line, " vertices");
      return;
    case kPolygonWitnessCoordinate: return PutCoordinate(line, w);
    case kPolygonWitnessFatal: return PutFatal(line, w);
  }
}

}  // namespace

ByteString PolygonWitnessLine(const PolygonWitness& w) {
  WitnessText line;
  line.Length = 0;
  PutWitness(line, w);
  return WitnessBytes(line);
}
