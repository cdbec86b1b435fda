// The nearest-point task: what its check (nearest.cpp) leaves of the test it judged last.
#ifndef TASKS_NEAREST_NEAREST_H
#define TASKS_NEAREST_NEAREST_H
#include "geom/geom.h"
struct NearestWitness {
  int32_t N, Read;    // n; the points read: NearestPoint(0) is q, 1..Read the set (-1: not q)
  int32_t Best, C;    // the first point nearest to q, at squared distance BestD; c as read
  bool CRead, DRead;  // c, then d (decimal digits, D), read as numbers
  uint64_t BestD, D;
  uint16_t Fatal;     // the fatal error that ended the check's reading of the test, or 0
};
const NearestWitness& LastNearest();
Pont NearestPoint(int32_t index);
#endif
