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
#include "tools/tool_options.h"

namespace {

void PrintUsage(FILE* to) {
  fprintf(to, "usage: gen_triangle SEED N KIND [OUTPUT]\n");
}

int Help() {
  PrintUsage(stdout);
  printf(
      "Writes one test input of the triangle task: the line \"n qx qy a b\", then n lines\n"
      "\"x y\", with CR LF line ends, to OUTPUT or standard output. Every test has an\n"
      "answer; the same arguments always give the same bytes.\n"
      "  SEED  a whole number 0..18446744073709551615\n"
      "  N     the number of points, 3..%d\n"
      "  KIND ",
      tri::kMaxPoints);
  for (const std::string& k : tri::GeneratorKinds()) printf(" %s", k.c_str());
  printf("\n"
         "Exit status: 0 the test is written; 1 OUTPUT cannot be written; 2 wrong arguments\n"
         "(said on standard error).\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "gen_triangle: %s\n", what.c_str());
  PrintUsage(stderr);
  fprintf(stderr, "(gen_triangle --help tells more)\n");
  return 2;
}

bool ParseNumber(const char* s, unsigned long long& v) {
  char* end = nullptr;
  errno = 0;
  v = strtoull(s, &end, 10);
  return *s >= '0' && *s <= '9' && *end == '\0' && errno == 0;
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
    return Wrong(tools::RefusedOption(argv, kLongOptions));
  }
  // The arguments from here on, as if they were the only ones.
  argv += optind - 1;
  argc -= optind - 1;
  if (argc != 4 && argc != 5)
    return Wrong("needs 3 or 4 arguments, not " + std::to_string(argc - 1));
  unsigned long long seed, n;
  if (!ParseNumber(argv[1], seed))
    return Wrong(std::string("SEED must be a whole number, not '") + argv[1] + "'");
  if (!ParseNumber(argv[2], n) || n < 3 || n > static_cast<unsigned long long>(tri::kMaxPoints))
    return Wrong(std::string("N must be a whole number from 3 to ") +
                 std::to_string(tri::kMaxPoints) + ", not '" + argv[2] + "'");
  tri::Test t;
  if (!tri::Generate(seed, static_cast<int>(n), argv[3], t)) {
    std::string kinds;
    for (const std::string& k : tri::GeneratorKinds()) kinds += " " + k;
    return Wrong(std::string("KIND must be one of") + kinds + ", not '" + argv[3] + "'");
  }
  return tri::WriteOutput(argc == 5 ? argv[4] : nullptr, tri::FormatTest(t)) ? 0 : 1;
}
