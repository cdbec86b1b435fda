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

namespace {

bool ReadAll(FILE* f, std::string& out) {
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  return ferror(f) == 0;
}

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
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return Help();
    if (a.size() > 1 && a[0] == '-') {
      fprintf(stderr, "solve_polygon: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (argc > 3) {
    fprintf(stderr, "solve_polygon: takes at most 2 arguments, not %d\n%s", argc - 1, kUsage);
    return 2;
  }
  FILE* in = argc >= 2 ? fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    fprintf(stderr, "solve_polygon: cannot read the test input %s: %s\n", argv[1],
            strerror(errno));
    return 1;
  }
  std::string text;
  bool read_ok = ReadAll(in, text);
  if (argc >= 2) fclose(in);
  poly::Test t;
  if (!read_ok || !poly::ParseTest(text, t)) {
    fprintf(stderr, "solve_polygon: malformed test input (%s)\n",
            read_ok ? "a number is missing or malformed, n is not 3..100000, or a coordinate "
                      "lies beyond +-1518500248"
                    : "it could not be read");
    return 1;
  }
  return poly::WriteOutput(argc == 3 ? argv[2] : nullptr,
                           poly::FormatAnswer(poly::LocateByWinding(t)))
             ? 0
             : 1;
}
