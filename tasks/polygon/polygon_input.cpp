// The input rule of the point-in-polygon task (kTaskInput), for the input
// validator polygon_input: the form the check reads, the bounds it keeps,
// and what the task promises beyond them, that the polygon is simple.
#include "programs/validator.h"
#include "tasks/polygon/polygon.h"

namespace {

// The vertices of the test, vertex k at P[k - 1].
PontHalmaz gVertices;

int32_t ReadCoordinate(ValidatorReads& reads) {
  const int32_t value = ReadInputValue(reads);
  if (!CoordinateSound(value)) RefuseInput("a coordinate lies beyond +-1518500248");
  return value;
}

void PutInt(DoorText& text, int64_t value) {
  // Every value shown is a coordinate or a number of a vertex: 32-bit.
  const ByteString digits = IntToText(static_cast<int32_t>(value));
  AppendDoorBytes(text, reinterpret_cast<const char*>(digits.Bytes), digits.Length);
}

// "vertex 3 (4, 4)"
void PutVertex(DoorText& text, int32_t k) {
  AppendDoorText(text, "vertex ");
  PutInt(text, k);
  AppendDoorText(text, " (");
  PutInt(text, gVertices[k - 1].x);
  AppendDoorText(text, ", ");
  PutInt(text, gVertices[k - 1].y);
  AppendDoorText(text, ")");
}

// "side 3 from vertex 3 (4, 4) to vertex 4 (0, 4)"
void PutSide(DoorText& text, int32_t k, int32_t n) {
  AppendDoorText(text, "side ");
  PutInt(text, k);
  AppendDoorText(text, " from ");
  PutVertex(text, k);
  AppendDoorText(text, " to ");
  PutVertex(text, k % n + 1);
}

[[noreturn]] void RefuseNotSimple(const SimpleVerdict& v, int32_t n) {
  DoorText why;
  ClearDoorText(why);
  AppendDoorText(why, "the polygon is not simple: ");
  if (v.Fault == kSimpleRepeatedVertex) {
    PutVertex(why, v.First);
    AppendDoorText(why, " and the next one, ");
    PutVertex(why, v.First % n + 1);
    AppendDoorText(why, ", are equal (side ");
    PutInt(why, v.First);
    AppendDoorText(why, " has no length)");
  } else {
    AppendDoorText(why, "sides ");
    PutInt(why, v.First);
    AppendDoorText(why, " and ");
    PutInt(why, v.Second);
    AppendDoorText(why, v.Fault == kSimpleDoublesBack
                            ? " double back along each other beyond their common vertex: "
                            : " share a point: ");
    PutSide(why, v.First, n);
    AppendDoorText(why, ", ");
    PutSide(why, v.Second, n);
  }
  RefuseInputText(why);
}

}  // namespace

// The form first, as the check reads it, then the rule: the vertex count and
// the coordinates' bound are the check's own (VertexCountSound,
// CoordinateSound); the polygon's being simple is the task's promise, which
// the check trusts and does not test again.
void ValidatePolygonInput(ValidatorReads& reads) {
  const int32_t n = ReadInputValue(reads);
  if (!VertexCountSound(n)) RefuseInput("n is not within 3..100000");
  ReadCoordinate(reads);
  ReadCoordinate(reads);
  EndInputLine(reads);
  for (int32_t k = 1; k <= n; k++) {
    Pont& p = gVertices[k - 1];
    p.x = ReadCoordinate(reads);
    p.y = ReadCoordinate(reads);
    p.Sorszam = k;
    EndInputLine(reads);
  }
  EndInput(reads, "the last vertex");
  const SimpleVerdict v = CheckSimplePolygon(gVertices, n);
  if (v.Fault != kSimpleSound) RefuseNotSimple(v, n);
}

namespace {

const char* const kRuleLines[] = {
    "A sound test: 3 <= n <= 100000, every value present, every coordinate (q's too)",
    "within +-1518500248, nothing after the last vertex, no two consecutive vertices",
    "equal, and a simple polygon: two sides meet only where neighbours share their",
    "common vertex (the reason names the two sides that break it).",
};

}  // namespace

const TaskInputMethods kTaskInput = {
    ValidatePolygonInput,
    kRuleLines,
    static_cast<int32_t>(sizeof kRuleLines / sizeof kRuleLines[0]),
};
