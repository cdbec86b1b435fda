// Writes one test input of the point-in-polygon task, reproducibly from a seed.
//
//   gen_polygon SEED N KIND [OUTPUT]
//
// N is 3..100000; KIND is one of the kinds that --help lists. Without
// OUTPUT the test goes to standard output.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tasks/polygon/polygon_data.h"
#include "tools/task_tool.h"

namespace {

const char kName[] = "gen_polygon";

int Help() {
  tasktool::PrintGeneratorUsage(stdout, kName);
  printf(
      "Writes one test input of the point-in-polygon task: the line \"n qx qy\", then n\n"
      "lines \"x y\" (the vertices in order), with CR LF line ends, to OUTPUT or standard\n"
      "output. Every polygon is simple; the same arguments always give the same bytes.\n"
      "  SEED  a whole number 0..18446744073709551615\n"
      "  N     the number of vertices, 3..%d\n"
      "  KIND ",
      poly::kMaxVertices);
  tasktool::PrintKinds(poly::GeneratorKinds());
  printf("\n"
         "Exit status: 0 the test is written; 1 OUTPUT cannot be written; 2 wrong arguments\n"
         "(said on standard error).\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return Help();
  tasktool::GeneratorArguments a;
  const int status = tasktool::ReadGeneratorArguments(kName, argc, argv, 3, poly::kMaxVertices, a);
  if (status != 0) return status;
  poly::Test t;
  if (!poly::Generate(a.seed, static_cast<int>(a.n), a.kind, t))
    return tasktool::WrongKind(kName, poly::GeneratorKinds(), a.kind);
  // The polygons are simple by construction; a small one is held against
  // the brute force as well, so that a fault of the construction never
  // reaches a contest unseen.
  if (t.n() <= 2000 && !poly::IsSimpleBrute(t)) {
    fprintf(stderr, "gen_polygon: internal error: the polygon made is not simple\n");
    return 1;
  }
  return tasktool::WriteOutput(kName, a.output, poly::FormatTest(t)) ? 0 : 1;
}
