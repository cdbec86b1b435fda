// The geometry unit's hull (KonvexBurok) for the hull task's tools, with the
// cases in which its count is not the hull's repaired. Links the geometry
// unit; the tools' generator and the reference solver of the judge's tree
// use it, each beside the exact chain of hull_data.h.
#ifndef TASKS_HULL_HULL_BUROK_H
#define TASKS_HULL_HULL_BUROK_H

#include <vector>

#include "tasks/hull/hull_data.h"

namespace hulldata {

// The hull's corners as ReferenceHull gives them (counter-clockwise from
// the least point, one corner for equal points, two ends for a line), found
// by KonvexBurok. KonvexBurok keeps the first point after its pivot in
// angular order even when that point repeats the pivot or lies on the
// first edge, and gives 3 for any three points; those corners, which repeat
// a neighbour or lie between their neighbours, are taken out again, and two
// equal corners left over are one. `raw` (when not null) receives KonvexBurok's
// own count. Every coordinate within +-kMaxCoord.
std::vector<int> BurokHull(const Test& t, int* raw);

}  // namespace hulldata

#endif
