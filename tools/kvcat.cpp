// One task's entry of a catalogue, read by the framework's walk of it
// (kvalor/catalogue.h, the checker's own reading rules), every value checked
// against the range a judging system can take, for scripts that must not
// parse the catalogue a second time:
//
//   kvcat CATALOGUE [TASK] --name|--limit|--tests|--items|--points|--ids|--entry
//   kvcat CATALOGUE --tasks
//
// CATALOGUE is verseny.dat or the judge directory that holds it; TASK picks
// the entry (any letter case), and may be left out when the catalogue has
// one. The answer goes to standard output, one value a line: the name as
// the catalogue spells it, the time limit in seconds, the number of tests,
// the number of items, each test's points (the sum over its items), one
// line per test, or each test's identifier (the byte that ends the names of
// its files: 1..9, then a..k), one line per test; the identifiers need only
// a number of tests from 1 to 20. --tasks prints the name of every entry,
// one a line, in the catalogue's order, for scripts that go over every task.
// --entry prints the whole entry as a catalogue holds it (name, limit,
// tests, items, a row of points per item; CR LF), every value as read, for
// a script that writes a catalogue anew around it.
// Exit status 0; 1 when the catalogue cannot be used, with the reason on
// standard error; 2 for wrong arguments.
#include <getopt.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "textio/textio.h"
#include "tools/grade_file.h"
#include "tools/tool_options.h"

namespace {

const char kUsage[] =
    "usage: kvcat CATALOGUE [TASK] --name|--limit|--tests|--items|--points|--ids|--entry\n"
    "       kvcat CATALOGUE --tasks\n";

// The longest time limit a test of the task may be given. A judging system
// holds a test's run for that long; a day is beyond any contest's need, and
// anything longer is a typing error (or an infinity read from 1e400).
const long double kMaxLimit = 86400;
// The most points a test's item may carry: the grade file and the scorer's
// totals add them up in 32 bits with room to spare.
const int32_t kMaxPoints = 1000000;

int Help() {
  printf("%s", kUsage);
  printf(
      "Prints one value of a task's entry of the catalogue, read by the checker's own\n"
      "reading rules, every value checked:\n"
      "  CATALOGUE  verseny.dat, or the judge directory holding it\n"
      "  TASK       the task (any letter case); needed when the catalogue has several\n"
      "  --name     the task's name as the catalogue spells it\n"
      "  --limit    the time limit in seconds, more than 0 and at most 86400\n"
      "  --tests    the number of tests, 1..20\n"
      "  --items    the number of items, 1..5\n"
      "  --points   each test's points, summed over its items (each 0..1000000),\n"
      "             one line per test\n"
      "  --ids      each test's identifier, the last byte of its files' names\n"
      "             (TASK.be<id>, TASK.ki<id>, TASK.st<id>), one line per test;\n"
      "             needs only 1..20 tests, whatever the limit and the points\n"
      "  --entry    the whole entry as the catalogue holds it, CR LF: the name, the\n"
      "             limit, the tests, the items, a row of points per item\n"
      "  --tasks    every entry's name as the catalogue spells it, one a line, in\n"
      "             its order (no TASK then)\n"
      "Exit status: 0 printed; 1 the catalogue cannot be used (the reason on standard\n"
      "error); 2 wrong arguments.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvcat: %s\n%s", what.c_str(), kUsage);
  return 2;
}

int Unusable(const std::string& what) {
  fprintf(stderr, "kvcat: %s\n", what.c_str());
  return 1;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const option kLongOptions[] = {
    {"help", no_argument, nullptr, tools::kLongOnly},
    {"name", no_argument, nullptr, tools::kLongOnly + 1},
    {"limit", no_argument, nullptr, tools::kLongOnly + 2},
    {"tests", no_argument, nullptr, tools::kLongOnly + 3},
    {"items", no_argument, nullptr, tools::kLongOnly + 4},
    {"points", no_argument, nullptr, tools::kLongOnly + 5},
    {"ids", no_argument, nullptr, tools::kLongOnly + 6},
    {"tasks", no_argument, nullptr, tools::kLongOnly + 7},
    {"entry", no_argument, nullptr, tools::kLongOnly + 8},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
  std::string what;
  opterr = 0;
  int option, index = 0;
  while ((option = getopt_long(argc, argv, "h", kLongOptions, &index)) != -1) {
    if (option == 'h' || option == tools::kLongOnly) return Help();
    if (option == '?') return Wrong(tools::RefusedOption(argv, kLongOptions));
    std::string a = std::string("--") + kLongOptions[index].name;
    if (!what.empty()) return Wrong("asks for one value, not both " + what + " and " + a);
    what = a;
  }
  std::vector<std::string> positional(argv + optind, argv + argc);
  if (what.empty())
    return Wrong(
        "which value: --name, --limit, --tests, --items, --points, --ids, --entry or --tasks");
  if (positional.empty() || positional.size() > 2)
    return Wrong("takes the catalogue and at most a task");
  std::string path = positional[0];
  if (IsDirectory(path)) path = path + "/" + kCatalogueFileName;
  std::string task = positional.size() == 2 ? positional[1] : "";
  if (what == "--tasks" && !task.empty()) return Wrong("--tasks names every task: give no TASK");

  StartTextFiles();
  if (what == "--tasks") {
    // The entries' names come with every catalogue that reads, whatever
    // the number of its entries.
    score::Catalogue all = score::ReadCatalogue(path, "");
    if (all.names.empty() && all.error.rfind(path + " has 0 entries", 0) == 0)
      return Unusable(path + " has no entry");
    if (all.names.empty()) return Unusable(all.error);
    for (const std::string& n : all.names) printf("%s\n", n.c_str());
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
  }
  score::Catalogue c = score::ReadCatalogue(path, task);
  if (!c.ok && task.empty() && c.names.size() > 1) {
    std::string names;
    for (const std::string& n : c.names) names += (names.empty() ? "\"" : ", \"") + n + "\"";
    return Unusable(path + " has " + std::to_string(c.names.size()) + " entries (" + names +
                    "): name the task");
  }
  if (!c.ok) return Unusable(c.error);
  const score::TaskEntry& t = c.task;
  std::string where = path + ": the entry of " + t.name;
  if (t.name.empty()) return Unusable(where + " has an empty name");
  // The identifiers are the layout of the test files, whatever the limit and
  // the points: they need only a number of tests the framework takes.
  if (what == "--ids") {
    if (t.tests < 1 || t.tests > score::kMaxTests)
      return Unusable(where + " has " + std::to_string(t.tests) + " tests; a task has 1 to 20");
    for (int32_t k = 1; k <= t.tests; k++) printf("%c\n", TestIdentifier(k));
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
  }
  if (!(t.limit > 0) || !(t.limit <= kMaxLimit) || isnan(t.limit)) {
    char shown[64];
    snprintf(shown, sizeof shown, "%.10Lg", t.limit);
    return Unusable(path + ": the time limit of " + t.name + ", " + shown +
                    " s, must be more than 0 and at most 86400 s");
  }
  if (t.tests < 1 || t.tests > score::kMaxTests)
    return Unusable(where + " has " + std::to_string(t.tests) + " tests; a task has 1 to 20");
  if (t.items < 1 || t.items > score::kMaxItems)
    return Unusable(where + " has " + std::to_string(t.items) + " items; a task has 1 to 5");
  for (int32_t r = 1; r <= t.items; r++)
    for (int32_t k = 1; k <= t.tests; k++)
      if (t.points[r][k] < 0 || t.points[r][k] > kMaxPoints)
        return Unusable(where + ": item " + std::to_string(r) + " of test " +
                        std::to_string(k) + " has " + std::to_string(t.points[r][k]) +
                        " points, not 0..1000000");

  if (what == "--name") {
    printf("%s\n", t.name.c_str());
  } else if (what == "--limit") {
    printf("%.10Lg\n", t.limit);
  } else if (what == "--tests") {
    printf("%d\n", t.tests);
  } else if (what == "--items") {
    printf("%d\n", t.items);
  } else if (what == "--entry") {
    // The limit in the fewest digits that read back as the same value,
    // with a decimal dot as the catalogue writes seconds (1.0, not 1).
    char limit[64];
    for (int digits = 1; digits <= 21; digits++) {
      snprintf(limit, sizeof limit, "%.*Lg", digits, t.limit);
      if (strtold(limit, nullptr) == t.limit) break;
    }
    if (strpbrk(limit, ".e") == nullptr) strcat(limit, ".0");
    printf("%s\r\n%s\r\n%d\r\n%d\r\n", t.name.c_str(), limit, t.tests, t.items);
    for (int32_t r = 1; r <= t.items; r++) {
      for (int32_t k = 1; k <= t.tests; k++) printf("%s%d", k == 1 ? "" : " ", t.points[r][k]);
      printf("\r\n");
    }
  } else {
    for (int32_t k = 1; k <= t.tests; k++) {
      int64_t sum = 0;
      for (int32_t r = 1; r <= t.items; r++) sum += t.points[r][k];
      printf("%lld\n", static_cast<long long>(sum));
    }
  }
  return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
