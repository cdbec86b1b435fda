// The nearest-point task's rule for a test, which its check (nearest.cpp) and its input rule
// (nearest_input.cpp) both keep: 1..kMostPoints points, every coordinate within +-kSafeCoordinate.
#ifndef TASKS_NEAREST_NEAREST_H
#define TASKS_NEAREST_NEAREST_H
#include "geom/geom.h"
const int32_t kMostPoints = 100000;
#endif
