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

namespace {

bool ReadAll(FILE* f, std::string& out) {
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  return ferror(f) == 0;
}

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
  if (argc > 3) {
    fprintf(stderr, "solve_triangle: takes at most 2 arguments, not %d\n%s", argc - 1, kUsage);
    return 2;
  }
  FILE* in = argc >= 2 ? fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    fprintf(stderr, "solve_triangle: cannot read the test input %s: %s\n", argv[1],
            strerror(errno));
    return 1;
  }
  std::string text;
  bool read_ok = ReadAll(in, text);
  if (argc >= 2) fclose(in);
  tri::Test t;
  if (!read_ok || !tri::ParseTest(text, t)) {
    fprintf(stderr, "solve_triangle: malformed test input (%s)\n",
            read_ok ? "a number is missing or malformed, or n is not 1..100000"
                    : "it could not be read");
    return 1;
  }
  int c = tri::SolveReference(t);
  if (c == 0) {
    fprintf(stderr, "solve_triangle: the test has no answer\n");
    return 1;
  }
  return tri::WriteOutput(argc == 3 ? argv[2] : nullptr, tri::FormatAnswer(c)) ? 0 : 1;
}
