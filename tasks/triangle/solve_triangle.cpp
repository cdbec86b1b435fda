// The reference solver of the triangle task: reads a test input and writes
// the smallest answer c, exactly, in O(n log n).
//
//   solve_triangle [INPUT [OUTPUT]]
//
// Without INPUT it reads standard input; without OUTPUT it writes standard
// output. A test without any answer, or a malformed one, is an error
// (exit status 1), so that a contest is never built on it.
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "tasks/triangle/triangle_data.h"
#include "tools/task_tool.h"

namespace {

const char kName[] = "solve_triangle";
const char kUsage[] = "usage: solve_triangle [INPUT [OUTPUT]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "The reference solver of the triangle task: reads a test input (INPUT, or standard\n"
      "input) and writes its smallest answer c, one line ended by CR LF, to OUTPUT or\n"
      "standard output. Exit status 1, and no output, when the test is malformed or\n"
      "has no answer, so that a contest is never built on it; 2 for wrong arguments.\n");
  return 0;
}

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
  opterr = 0;
  int option;
  while ((option = getopt_long(argc, argv, "h", kLongOptions, nullptr)) != -1) {
    if (option == 'h') return Help();
    // The solver travels alone as an accepted submission of the exports,
    // so it names a refused option itself: glibc leaves optopt 0 for a
    // long option it does not know.
    std::string refused = optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                      : std::string(argv[optind - 1]);
    fprintf(stderr, "solve_triangle: unknown option '%s'\n%s", refused.c_str(), kUsage);
    return 2;
  }
  // The arguments from here on, as if they were the only ones.
  argv += optind - 1;
  argc -= optind - 1;
  std::string text;
  bool readOk = false;
  const int status = tasktool::ReadSolverInput(kName, kUsage, argc, argv, text, readOk);
  if (status != 0) return status;
  tri::Test t;
  if (!readOk || !tri::ParseTest(text, t))
    return tasktool::MalformedInput(kName, readOk,
                                    "a number is missing or malformed, or n is not 1..100000");
  int c = tri::SolveReference(t);
  if (c == 0) {
    fprintf(stderr, "solve_triangle: the test has no answer\n");
    return 1;
  }
  return tasktool::WriteOutput(kName, argc == 3 ? argv[2] : nullptr, tri::FormatAnswer(c)) ? 0 : 1;
}
