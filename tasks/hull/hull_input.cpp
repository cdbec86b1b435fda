// The hull task's input rule (kTaskInput): the form the check reads, with
// the bound on the coordinates that keeps every orientation sign exact.
#include "tasks/hull/hull_input.h"

#include "geom/geom.h"
#include "programs/validator.h"
#include "tasks/hull/hull.h"
#include "textio/bytestring.h"

namespace hull {

namespace {

void AppendInt(DoorText& text, int32_t value) {
  const ByteString digits = IntToText(value);
  AppendDoorBytes(text, reinterpret_cast<const char*>(digits.Bytes), digits.Length);
}

int32_t ReadCoordinate(ValidatorReads& reads, int32_t point, char axis) {
  const int32_t value = ReadInputValue(reads);
  if (value >= -kSafeCoordinate && value <= kSafeCoordinate) return value;
  DoorText why;
  ClearDoorText(why);
  AppendDoorText(why, "point ");
  AppendInt(why, point);
  AppendDoorText(why, axis == 'x' ? ": x = " : ": y = ");
  AppendInt(why, value);
  AppendDoorText(why, " lies beyond +-1518500249");
  RefuseInputText(why);
}

}  // namespace

void ValidateInput(ValidatorReads& reads) {
  const int32_t n = ReadInputValue(reads);
  EndInputLine(reads);
  if (!PointCountSound(n)) RefuseInput("n is not within 1..100000");
  for (int32_t i = 1; i <= n; i++) {
    ReadCoordinate(reads, i, 'x');
    ReadCoordinate(reads, i, 'y');
    EndInputLine(reads);
  }
  EndInput(reads, "the last point");
}

namespace {

const char* const kRuleLines[] = {
    "A sound test: n within 1..100000 on the first line, then n lines of two",
    "coordinates x y, each within +-1518500249, repeated points allowed, and",
    "nothing after the last point. Every such test has an answer.",
};

}  // namespace

}  // namespace hull

const TaskInputMethods kTaskInput = {
    hull::ValidateInput,
    hull::kRuleLines,
    static_cast<int32_t>(sizeof hull::kRuleLines / sizeof hull::kRuleLines[0]),
};
