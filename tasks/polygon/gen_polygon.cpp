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

namespace {

void PrintUsage(FILE* to) {
  fprintf(to, "usage: gen_polygon SEED N KIND [OUTPUT]\n");
}

int Help() {
  PrintUsage(stdout);
  printf(
      "Writes one test input of the point-in-polygon task: the line \"n qx qy\", then n\n"
      "lines \"x y\" (the vertices in order), with CR LF line ends, to OUTPUT or standard\n"
      "output. Every polygon is simple; the same arguments always give the same bytes.\n"
      "  SEED  a whole number 0..18446744073709551615\n"
      "  N     the number of vertices, 3..%d\n"
      "  KIND ",
      poly::kMaxVertices);
  for (const std::string& k : poly::GeneratorKinds()) printf(" %s", k.c_str());
  printf("\n"
         "Exit status: 0 the test is written; 1 OUTPUT cannot be written; 2 wrong arguments\n"
         "(said on standard error).\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "gen_polygon: %s\n", what.c_str());
  PrintUsage(stderr);
  fprintf(stderr, "(gen_polygon --help tells more)\n");
  return 2;
}

bool ParseNumber(const char* s, unsigned long long& v) {
  char* end = nullptr;
  errno = 0;
  v = strtoull(s, &end, 10);
  return *s >= '0' && *s <= '9' && *end == '\0' && errno == 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return Help();
  if (argc != 4 && argc != 5)
    return Wrong("needs 3 or 4 arguments, not " + std::to_string(argc - 1));
  unsigned long long seed, n;
  if (!ParseNumber(argv[1], seed))
    return Wrong(std::string("SEED must be a whole number, not '") + argv[1] + "'");
  if (!ParseNumber(argv[2], n) || n < 3 || n > static_cast<unsigned long long>(poly::kMaxVertices))
    return Wrong(std::string("N must be a whole number from 3 to ") +
                 std::to_string(poly::kMaxVertices) + ", not '" + argv[2] + "'");
  poly::Test t;
  if (!poly::Generate(seed, static_cast<int>(n), argv[3], t)) {
    std::string kinds;
    for (const std::string& k : poly::GeneratorKinds()) kinds += " " + k;
    return Wrong(std::string("KIND must be one of") + kinds + ", not '" + argv[3] + "'");
  }
  // The polygons are simple by construction; a small one is held against
  // the brute force as well, so that a fault of the construction never
  // reaches a contest unseen.
  if (t.n() <= 2000 && !poly::IsSimpleBrute(t)) {
    fprintf(stderr, "gen_polygon: internal error: the polygon made is not simple\n");
    return 1;
  }
  return poly::WriteOutput(argc == 5 ? argv[4] : nullptr, poly::FormatTest(t)) ? 0 : 1;
}
