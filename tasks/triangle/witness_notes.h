// How CheckTest leaves its witness: the record it writes as it goes, and
// the routines that work out the details of a wrong answer. Inside the
// checker only; other programs read the witness through triangle.h.
#ifndef TASKS_TRIANGLE_WITNESS_NOTES_H
#define TASKS_TRIANGLE_WITNESS_NOTES_H

#include "tasks/triangle/triangle.h"
#include "geom/geom.h"
#include "textio/textio.h"

// The record of the test being judged. CheckTest sets the plain fields
// (the first line, Stage, PointsRead, C, Kind) itself.
extern TriangleWitness CheckWitness;

// A fresh record for a new test: kWitnessNone, at kStageHeader.
TriangleWitness& StartWitness();

// The answer's read failed (kWitnessFormat) or gave an index outside 1..n
// (kWitnessBadIndex, or kWitnessNoNumber when it met no token): what the
// read left in `note`, `error` and the output file.
void WitnessAnswer(WitnessKind kind, uint16_t error, const TokenNote& note,
                   const TextFile& output);

// The corner at fault, for kWitnessBadCornerIndex: a fault of TestDataRule
// other than kTestDataSound and kTestDataPointCount.
void WitnessBadCorner(TestDataFault fault);

// q fails a side. A, B, C are the corners as the check tested them
// (counter-clockwise after any exchange, CheckWitness.Clockwise set).
void WitnessQOutside(const Pont& A, const Pont& B, const Pont& C, const Pont& q);

// Point e, p, lies inside or on the border of the triangle A, B, C (as
// the check tested them).
void WitnessPointInside(const Pont& A, const Pont& B, const Pont& C, const Pont& p,
                        int32_t e, const Pont& q);

#endif
