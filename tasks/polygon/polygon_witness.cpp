// The witness of a verdict: where q lies and why, worked out from the
// vertices once a line is asked for, and the one line that says it.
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

struct Line {
  uint8_t Bytes[kMaxStringLength];
  int Length;
};

void Put(Line& line, const char* text) {
  while (*text != '\0' && line.Length < kMaxStringLength)
    line.Bytes[line.Length++] = static_cast<uint8_t>(*text++);
}

void PutChar(Line& line, char c) {
  if (line.Length < kMaxStringLength) line.Bytes[line.Length++] = static_cast<uint8_t>(c);
}

void PutInt(Line& line, int64_t value) {
  char digits[24];
  int count = 0;
  // Digit by digit from the value's own sign, so that the least value needs
  // no positive twin.
  const bool negative = value < 0;
  do {
    const int digit = static_cast<int>(value % 10);
    digits[count++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
    value /= 10;
  } while (value != 0);
  if (negative) PutChar(line, '-');
  while (count > 0) PutChar(line, digits[--count]);
}

void PutPoint(Line& line, const Pont& p) {
  PutChar(line, '(');
  PutInt(line, p.x);
  Put(line, ", ");
  PutInt(line, p.y);
  PutChar(line, ')');
}

// "vertex 3 (4, 4)"
void PutVertex(Line& line, const PontHalmaz& P, int32_t k) {
  Put(line, "vertex ");
  PutInt(line, k);
  PutChar(line, ' ');
  PutPoint(line, VertexOf(P, k));
}

const char* PlaceWord(int32_t value) {
  return value < 0 ? "inside" : value == 0 ? "on the border" : "outside";
}

// The bytes shown of a token the contestant wrote.
const int kShownTokenBytes = 16;

// A token as a quoted printable text: ASCII 33..126 as it is, except the
// quote and the backslash; every other byte as \xNN. Cut short with "...".
void PutToken(Line& line, const ByteString& token) {
  static const char kHex[] = "0123456789ABCDEF";
  PutChar(line, '"');
  const int shown = token.Length < kShownTokenBytes ? token.Length : kShownTokenBytes;
  for (int i = 0; i < shown; i++) {
    const uint8_t byte = token.Bytes[i];
    if (byte >= 33 && byte <= 126 && byte != '"' && byte != '\\') {
      PutChar(line, static_cast<char>(byte));
    } else {
      Put(line, "\\x");
      PutChar(line, kHex[byte >> 4]);
      PutChar(line, kHex[byte & 15]);
    }
  }
  if (token.Length > shown) Put(line, "...");
  PutChar(line, '"');
  if (token.Length >= kMaxStringLength) {
    Put(line, " (at least 255 bytes)");
  } else if (token.Length > shown) {
    Put(line, " (");
    PutInt(line, token.Length);
    Put(line, " bytes)");
  }
}

// Where q lies and why: "q (2, 2) lies strictly inside the polygon of 4
// vertices: the segment from q to R (-1, 0) crosses 1 side (side 4 first)".
void PutPlace(Line& line, const PolygonWitness& w) {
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

void PutAnswerOf(Line& line, const PolygonWitness& w) {
  Put(line, "the answer ");
  PutInt(line, w.Answer);
  Put(line, " (");
  Put(line, PlaceWord(w.Answer));
  Put(line, ")");
}

void PutFormat(Line& line, const PolygonWitness& w) {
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

void PutNoNumber(Line& line, const PolygonWitness& w) {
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

void PutBadValue(Line& line, const PolygonWitness& w) {
  Put(line, "the answer ");
  if (!TokenIsDecimalOf(w.Token, w.Answer)) {
    PutToken(line, w.Token);
    Put(line, " reads as ");
  }
  PutInt(line, w.Answer);
  Put(line, " is none of -1 (inside), 0 (on the border), 1 (outside)");
}

void PutCoordinate(Line& line, const PolygonWitness& w) {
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

void PutFatal(Line& line, const PolygonWitness& w) {
  Put(line, "fatal error ");
  PutInt(line, w.Fatal);
  Put(line, ": ");
  if (w.Stage == kPolygonStageHeader || w.Stage == kPolygonStageVertices) {
    Put(line, w.Fatal == kErrorBadNumber ? "a value of the test input is not a valid number"
                                         : "the test input could not be read");
    if (w.Stage == kPolygonStageHeader) {
      Put(line, ", on its first line");
    } else {
      Put(line, ", on the line of vertex ");
      PutInt(line, static_cast<int64_t>(w.VerticesRead) + 1);
    }
    Put(line, ", before offset ");
    PutInt(line, w.FatalOffset);
  } else if (w.Stage == kPolygonStageLocate) {
    Put(line, "the location of q ended the run");
  } else {
    Put(line, "the check ended the run while reading the answer");
  }
}

void PutWitness(Line& line, const PolygonWitness& w) {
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
  Line line;
  line.Length = 0;
  PutWitness(line, w);
  ByteString result;
  for (int i = 0; i < line.Length; i++) result.Bytes[i] = line.Bytes[i];
  result.Length = static_cast<uint8_t>(line.Length);
  return result;
}
