// The hull task as the framework's programs see it (kvalor/task.h).
#include "kvalor/task.h"
#include "tasks/hull/hull.h"
#include "tasks/hull/hull_input.h"

namespace hull {

const char* const kInputRuleLines[] = {
    "A sound test: n within 1..100000 on the first line, then n lines of two",
    "coordinates x y, each within +-1518500249, repeated points allowed, and",
    "nothing after the last point. Every such test has an answer.",
};
const int32_t kInputRuleLineCount =
    static_cast<int32_t>(sizeof kInputRuleLines / sizeof kInputRuleLines[0]);


}  // namespace hull

namespace {

ByteString LastWitnessLine() { return hull::WitnessLine(hull::LastWitness()); }

bool NoteFatal(uint16_t number) {
  hull::NoteFatalInCheck(number);
  return hull::LastWitness().Kind == hull::kWitnessFatal;
}

}  // namespace

const TaskMethods kTask = {
    "hull",
    "hull task",
    "Convex hull task checker",
    hull::kHullVerdicts,
    hull::kHullVerdictCount,
    hull::CheckTest,
    LastWitnessLine,
    NoteFatal,
    HULL_INPUT_RULE,
    hull::kInputRuleLines,
    hull::kInputRuleLineCount,
};
