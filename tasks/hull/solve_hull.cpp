// The reference solver of the hull task: reads a test input and writes the
// hull's corners counter-clockwise from the least point, exactly.
//
//   solve_hull [INPUT [OUTPUT]]
//
// Without INPUT it reads standard input; without OUTPUT it writes standard
// output. A malformed test is an error (exit status 1), so that a contest is
// never built on it. Built in the judge's tree (HULL_WITH_BUROK), the hull is
// the geometry unit's KonvexBurok with its exceptions repaired, held against
// the exact chain of hull_data.cpp; built from its own files alone (the
// reference submission of an export), it is that chain.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "tasks/hull/hull_data.h"
#ifdef HULL_WITH_BUROK
#include "tasks/hull/hull_burok.h"
#endif

namespace {

bool ReadAll(FILE* f, std::string& out) {
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  return ferror(f) == 0;
}

const char kUsage[] = "usage: solve_hull [INPUT [OUTPUT]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "The reference solver of the hull task: reads a test input (INPUT, or standard\n"
      "input) and writes its answer, h and the line of the hull's corners counter-\n"
      "clockwise from the least point, CR LF line ends, to OUTPUT or standard output.\n"
      "Exit status 1, and no output, when the test is malformed; 2 for wrong arguments.\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return Help();
    if (a.size() > 1 && a[0] == '-') {
      fprintf(stderr, "solve_hull: unknown option '%s'\n%s", argv[i], kUsage);
      return 2;
    }
  }
  if (argc > 3) {
    fprintf(stderr, "solve_hull: takes at most 2 arguments, not %d\n%s", argc - 1, kUsage);
    return 2;
  }
  FILE* in = argc >= 2 ? fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    fprintf(stderr, "solve_hull: cannot read the test input %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  std::string text;
  const bool readOk = ReadAll(in, text);
  if (argc >= 2) fclose(in);
  hulldata::Test t;
  if (!readOk || !hulldata::ParseTest(text, t)) {
    fprintf(stderr, "solve_hull: malformed test input (%s)\n",
            readOk ? "a number is missing or malformed, or n is not 1..100000"
                   : "it could not be read");
    return 1;
  }
  std::vector<int> corners = hulldata::ReferenceHull(t);
#ifdef HULL_WITH_BUROK
  const std::vector<int> burok = hulldata::BurokHull(t, nullptr);
  bool same = burok.size() == corners.size();
  for (size_t i = 0; same && i < corners.size(); i++)
    same = t.p[static_cast<size_t>(burok[i])] == t.p[static_cast<size_t>(corners[i])];
  if (!same) {
    fprintf(stderr, "solve_hull: KonvexBurok's hull differs from the exact chain's\n");
    return 1;
  }
  corners = burok;
#endif
  return hulldata::WriteOutput(argc == 3 ? argv[2] : nullptr, hulldata::FormatAnswer(corners))
             ? 0
             : 1;
}
