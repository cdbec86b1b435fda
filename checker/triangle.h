// The triangle task's answer check. A test gives n points, a point q and the
// indices a and b of two of the points; the contestant answers with the index
// c of a third point such that the triangle abc holds q strictly inside and
// no other point of the set inside or on its border.
#ifndef CHECKER_TRIANGLE_H
#define CHECKER_TRIANGLE_H

#include <stdint.h>

// The most points a test may give: the capacity of the checker's point set
// less its unused element 0.
const int32_t kMaxPoints = 100000;

// Judges the current test: reads the test input (checked mode: a malformed
// value ends the run with 106) and the contestant's single value (unchecked
// mode), and records the verdict of item 1, with result 1 for a correct
// answer. Called only after NextTest answered true.
void CheckTest();

#endif
