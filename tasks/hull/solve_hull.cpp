// The reference solver of the hull task: reads a test input and writes the
// hull's corners counter-clockwise from the least point, exactly.
//
//   solve_hull [INPUT [OUTPUT]]
//
// Without INPUT it reads standard input; without OUTPUT it writes standard
// output. A malformed test is an error (exit status 1), so that a contest is
// never built on it. Built in the judge's tree (HULL_WITH_BUROK), the hull is
// the geometry unit's KonvexBurok with its exceptions repaired, held against
// the exact chain of hull_data.cpp; built from its own files alone (the
// reference submission of an export), it is that chain.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "tasks/hull/hull_data.h"
#include "tools/task_tool.h"
#ifdef HULL_WITH_BUROK
#include "tasks/hull/hull_burok.h"
#endif

namespace {

const char kName[] = "solve_hull";
const char kUsage[] = "usage: solve_hull [INPUT [OUTPUT]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "The reference solver of the hull task: reads a test input (INPUT, or standard\n"
      "input) and writes its answer, h and the line of the hull's corners counter-\n"
      "clockwise from the least point, CR LF line ends, to OUTPUT or standard output.\n"
      "Exit status 1, and no output, when the test is malformed; 2 for wrong arguments.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status = tasktool::ScanSolverOptions(kName, kUsage, argc, argv, Help);
  if (status >= 0) return status;
  std::string text;
  bool readOk = false;
  status = tasktool::ReadSolverInput(kName, kUsage, argc, argv, text, readOk);
  if (status != 0) return status;
  hulldata::Test t;
  if (!readOk || !hulldata::ParseTest(text, t))
    return tasktool::MalformedInput(kName, readOk,
                                    "a number is missing or malformed, or n is not 1..100000");
  std::vector<int> corners = hulldata::ReferenceHull(t);
#ifdef HULL_WITH_BUROK
  const std::vector<int> burok = hulldata::BurokHull(t, nullptr);
  bool same = burok.size() == corners.size();
  for (size_t i = 0; same && i < corners.size(); i++)
    same = t.p[static_cast<size_t>(burok[i])] == t.p[static_cast<size_t>(corners[i])];
  if (!same) {
    fprintf(stderr, "solve_hull: KonvexBurok's hull differs from the exact chain's\n");
    return 1;
  }
  corners = burok;
#endif
  return tasktool::WriteOutput(kName, argc == 3 ? argv[2] : nullptr,
                               hulldata::FormatAnswer(corners))
             ? 0
             : 1;
}
