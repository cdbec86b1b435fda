// The triangle task as the framework's programs see it (kvalor/task.h).
#include "kvalor/task.h"
#include "tasks/triangle/triangle.h"

namespace {

ByteString LastWitnessLine() { return WitnessLine(LastWitness()); }

bool NoteFatal(uint16_t number) {
  NoteFatalInCheck(number);
  return LastWitness().Kind == kWitnessFatal;
}

}  // namespace

const TaskMethods kTask = {
    "triangle",
    "triangle task",
    "Triangle task checker",
    kTriangleVerdicts,
    kTriangleVerdictCount,
    CheckTest,
    LastWitnessLine,
    NoteFatal,
};
