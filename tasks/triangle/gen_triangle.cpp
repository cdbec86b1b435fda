// Writes one test input of the triangle task, reproducibly from a seed.
//
//   gen_triangle SEED N KIND [OUTPUT]
//
// N is 3..100000; KIND is one of the kinds that --help lists. Without
// OUTPUT the test goes to standard output.
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tasks/triangle/triangle_data.h"
#include "tools/task_tool.h"
#include "tools/tool_options.h"

namespace {

const char kName[] = "gen_triangle";

int Help() {
  tasktool::PrintGeneratorUsage(stdout, kName);
  printf(
      "Writes one test input of the triangle task: the line \"n qx qy a b\", then n lines\n"
      "\"x y\", with CR LF line ends, to OUTPUT or standard output. Every test has an\n"
      "answer; the same arguments always give the same bytes.\n"
      "  SEED  a whole number 0..18446744073709551615\n"
      "  N     the number of points, 3..%d\n"
      "  KIND ",
      tri::kMaxPoints);
  tasktool::PrintKinds(tri::GeneratorKinds());
  printf("\n"
         "Exit status: 0 the test is written; 1 OUTPUT cannot be written; 2 wrong arguments\n"
         "(said on standard error).\n");
  return 0;
}

const option kLongOptions[] = {
    {"help", no_argument, nullptr, tools::kLongOnly},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, "h", kLongOptions, nullptr)) != -1) {
    if (c == 'h' || c == tools::kLongOnly) return Help();
    return tasktool::WrongArguments(kName, tools::RefusedOption(argv, kLongOptions));
  }
  // The arguments from here on, as if they were the only ones.
  argv += optind - 1;
  argc -= optind - 1;
  tasktool::GeneratorArguments a;
  const int status = tasktool::ReadGeneratorArguments(kName, argc, argv, 3, tri::kMaxPoints, a);
  if (status != 0) return status;
  tri::Test t;
  if (!tri::Generate(a.seed, static_cast<int>(a.n), a.kind, t))
    return tasktool::WrongKind(kName, tri::GeneratorKinds(), a.kind);
  return tasktool::WriteOutput(kName, a.output, tri::FormatTest(t)) ? 0 : 1;
}
