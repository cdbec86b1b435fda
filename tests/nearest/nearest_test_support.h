// What the nearest-point task's tests share: its verdicts as a grade file holds them, its
// tests' shape, and a contest of the task laid out on disk (catalogue entry KOZEL, two items
// of 3 and 2 points) judged by the framework's checker.
#ifndef TESTS_NEAREST_NEAREST_TEST_SUPPORT_H
#define TESTS_NEAREST_NEAREST_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

// The task's verdicts, Windows-1250, spelled out here so that a changed byte fails the tests.
inline const std::string kNearestRight = "HELYES";
inline const std::string kNearestFormat = "HIBA: Output form\xE1tum hiba!";
inline const std::string kNearestBadIndex = "HIBA: hib\xE1s pont sorsz\xE1m!";
inline const std::string kNearestNotNearest = "HIBA: van q-hoz k\xF6zelebbi pont!";
inline const std::string kNearestNotFirst = "HIBA: van kisebb sorsz\xE1m\xFA legk\xF6zelebbi pont!";
inline const std::string kNearestBadCount = "TEST ERROR: Invalid number of points";

// A test input: "n qx qy", then a line "x y" a point, CR LF.
std::string NearestInput(long long qx, long long qy,
                         const std::vector<std::pair<long long, long long>>& points);

// One test of a laid-out contest: the judge's input, the contestant's output.
struct NearestTest {
  std::string Input, Output;
};

// The contest in a new temporary directory: Root/judge holds verseny.dat (KOZEL, time limit
// 1.0, these tests, two items of 3 and 2 points a test, or one of 3 when `items` is 1),
// KOZEL.be<id> and KOZEL.ki<id> (the reference output is never read); Root/work the
// contestant's KOZEL.exe, outputs and time files of 1 tick. `checker` is installed as
// judge/KOZEL.exe.
struct NearestContest {
  std::string Root, Judge, Work;
};
NearestContest LayOutNearest(const std::vector<NearestTest>& tests, const std::string& checker,
                             int items = 2);

// Windows-1250 bytes as UTF-8, by the C library's own table.
std::string Utf8Of(const std::string& cp1250);

// Runs the installed checker in the contestant's directory.
ProgramRun JudgeNearest(const NearestContest& contest);

#endif
