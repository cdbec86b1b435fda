// The reference solver of the point-in-polygon task: reads a test input and
// writes where q lies, -1 inside, 0 on the border, 1 outside, by the exact
// winding number of the polygon around q (another method than the check's
// crossing count), in O(n).
//
//   solve_polygon [INPUT [OUTPUT]]
//
// Without INPUT it reads standard input; without OUTPUT it writes standard
// output. A malformed test is an error (exit status 1), so that a contest is
// never built on it.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "tasks/polygon/polygon_data.h"
#include "tools/task_tool.h"

namespace {

const char kName[] = "solve_polygon";
const char kUsage[] = "usage: solve_polygon [INPUT [OUTPUT]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "The reference solver of the point-in-polygon task: reads a test input (INPUT, or\n"
      "standard input) and writes where q lies, -1 inside, 0 on the border, 1 outside,\n"
      "one line ended by CR LF, to OUTPUT or standard output. Exit status 1, and no\n"
      "output, when the test is malformed; 2 for wrong arguments.\n");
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
  poly::Test t;
  if (!readOk || !poly::ParseTest(text, t))
    return tasktool::MalformedInput(kName, readOk,
                                    "a number is missing or malformed, n is not 3..100000, or a "
                                    "coordinate lies beyond +-1518500248");
  return tasktool::WriteOutput(kName, argc == 3 ? argv[2] : nullptr,
                               poly::FormatAnswer(poly::LocateByWinding(t)))
             ? 0
             : 1;
}
