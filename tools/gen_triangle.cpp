// Writes one test input of the triangle task, reproducibly from a seed.
//
//   gen_triangle SEED N KIND [OUTPUT]
//
// N is 3..100000; KIND is one of the kinds listed by running it without
// arguments. Without OUTPUT the test goes to standard output.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tools/triangle_data.h"

namespace {

int Usage() {
  fprintf(stderr, "usage: gen_triangle SEED N KIND [OUTPUT]\n  N: 3..%d\n  KIND:",
          tri::kMaxPoints);
  for (const std::string& k : tri::GeneratorKinds()) fprintf(stderr, " %s", k.c_str());
  fprintf(stderr, "\n");
  return 2;
}

bool ParseNumber(const char* s, unsigned long long& v) {
  char* end = nullptr;
  v = strtoull(s, &end, 10);
  return *s != '\0' && *s != '-' && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Usage();
  unsigned long long seed, n;
  if (!ParseNumber(argv[1], seed) || !ParseNumber(argv[2], n) || n < 3 ||
      n > static_cast<unsigned long long>(tri::kMaxPoints))
    return Usage();
  tri::Test t;
  if (!tri::Generate(seed, static_cast<int>(n), argv[3], t)) return Usage();
  return tri::WriteOutput(argc == 5 ? argv[4] : nullptr, tri::FormatTest(t)) ? 0 : 1;
}
