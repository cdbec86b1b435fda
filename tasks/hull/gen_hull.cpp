// Writes one test input of the hull task, reproducibly from a seed, and
// checks it before it is written.
//
//   gen_hull SEED N KIND [OUTPUT]
//
// N is 1..100000; KIND is one of the kinds that --help lists. Without
// OUTPUT the test goes to standard output.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tasks/hull/hull_burok.h"
#include "tasks/hull/hull_data.h"
#include "tools/task_tool.h"

namespace {

using namespace hulldata;

const char kName[] = "gen_hull";

int Help() {
  tasktool::PrintGeneratorUsage(stdout, kName);
  printf(
      "Writes one test input of the hull task: the line \"n\", then n lines \"x y\", with\n"
      "CR LF line ends, to OUTPUT or standard output; the same arguments always give the\n"
      "same bytes. Each test is checked first: its coordinates within +-%lld, the hull\n"
      "found by the geometry unit's KonvexBurok (its exceptions repaired) the same as the\n"
      "exact chain's, and what its kind promises (same: 1 corner; line: 2; convex: n;\n"
      "pivot: KonvexBurok's own count above the hull's).\n"
      "  SEED  a whole number 0..18446744073709551615\n"
      "  N     the number of points, 1..%d\n"
      "  KIND ",
      static_cast<long long>(kMaxCoord), kMaxPoints);
  tasktool::PrintKinds(GeneratorKinds());
  printf("\n"
         "Exit status: 0 the test is written; 1 OUTPUT cannot be written; 2 wrong arguments\n"
         "(said on standard error); 3 the test failed its own check (a fault of the\n"
         "generator or of the geometry unit, said on standard error).\n");
  return 0;
}

bool SameCorners(const Test& t, const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!(t.p[static_cast<size_t>(a[i])] == t.p[static_cast<size_t>(b[i])])) return false;
  return true;
}

// The test's own check; an empty string when it holds.
std::string SelfCheck(const Test& t, const std::string& kind) {
  for (int i = 1; i <= t.n(); i++) {
    const Pt& p = t.p[static_cast<size_t>(i)];
    if (p.x < -kMaxCoord || p.x > kMaxCoord || p.y < -kMaxCoord || p.y > kMaxCoord)
      return "point " + std::to_string(i) + " lies beyond the coordinate bound";
  }
  int raw = 0;
  const std::vector<int> chain = ReferenceHull(t);
  const std::vector<int> burok = BurokHull(t, &raw);
  if (!SameCorners(t, chain, burok))
    return "KonvexBurok's hull (" + std::to_string(burok.size()) + " corners) differs from the "
           "chain's (" + std::to_string(chain.size()) + ")";
  const size_t h = chain.size();
  if (kind == "same" && h != 1) return "the points are not all equal";
  if (kind == "line" && t.n() >= 2 && h != 2) return "the points are not on one line";
  if (kind == "convex" && h != static_cast<size_t>(t.n())) return "not every point is a corner";
  if (kind == "pivot" && t.n() >= 2 && raw <= static_cast<int>(h))
    return "KonvexBurok's own count is the hull's: its first point after the pivot is a corner";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return Help();
  tasktool::GeneratorArguments a;
  const int status = tasktool::ReadGeneratorArguments(kName, argc, argv, 1, kMaxPoints, a);
  if (status != 0) return status;
  Test t;
  if (!Generate(a.seed, static_cast<int>(a.n), a.kind, t))
    return tasktool::WrongKind(kName, GeneratorKinds(), a.kind);
  const std::string fault = SelfCheck(t, a.kind);
  if (!fault.empty()) {
    fprintf(stderr, "gen_hull: the test of seed %llu, %llu points, kind %s fails its check: %s\n",
            a.seed, a.n, a.kind, fault.c_str());
    return 3;
  }
  return tasktool::WriteOutput(kName, a.output, FormatTest(t)) ? 0 : 1;
}
