// The reference solver of the triangle task: reads a test input and writes
// the smallest answer c, exactly, in O(n log n).
//
//   solve_triangle [INPUT [OUTPUT]]
//
// Without INPUT it reads standard input; without OUTPUT it writes standard
// output. A test without any answer, or a malformed one, is an error
// (exit status 1), so that a contest is never built on it.
#include <stdio.h>

#include <string>

#include "tools/triangle_data.h"

namespace {

bool ReadAll(FILE* f, std::string& out) {
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  return ferror(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3) {
    fprintf(stderr, "usage: solve_triangle [INPUT [OUTPUT]]\n");
    return 2;
  }
  FILE* in = argc >= 2 ? fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    perror(argv[1]);
    return 1;
  }
  std::string text;
  bool read_ok = ReadAll(in, text);
  if (argc >= 2) fclose(in);
  tri::Test t;
  if (!read_ok || !tri::ParseTest(text, t)) {
    fprintf(stderr, "solve_triangle: malformed test input\n");
    return 1;
  }
  int c = tri::SolveReference(t);
  if (c == 0) {
    fprintf(stderr, "solve_triangle: the test has no answer\n");
    return 1;
  }
  return tri::WriteOutput(argc == 3 ? argv[2] : nullptr, tri::FormatAnswer(c)) ? 0 : 1;
}
