// The hull task as the framework's programs see it (kvalor/task.h).
#include "kvalor/task.h"
#include "tasks/hull/hull.h"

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
};
