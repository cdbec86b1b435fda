// The point-in-polygon task as the framework's programs see it
// (kvalor/task.h).
#include "kvalor/task.h"
#include "tasks/polygon/polygon.h"

namespace {

ByteString LastWitnessLine() { return PolygonWitnessLine(LastPolygonWitness()); }

}  // namespace

const TaskMethods kTask = {
    "polygon",
    "point-in-polygon task",
    "Point-in-polygon task checker",
    kPolygonVerdicts,
    kPolygonVerdictCount,
    CheckPolygonTest,
    LastWitnessLine,
    NotePolygonFatal,
};
