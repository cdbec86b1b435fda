// The scorer: turns the catalogue and the grade files of many contestants
// into results.
//
//   kvscore [--task NAME] [--summary] [--csv] [--html FILE [--pictures N]]
//           CATALOGUE CONTESTANT_DIR...
//   kvscore [--task NAME] --lines CATALOGUE CONTESTANT_DIR
//
// CATALOGUE is verseny.dat or the judge directory that holds it; the task
// is NAME, or the only entry of a catalogue of one. Each contestant's grade
// file is CONTESTANT_DIR/<task>.grd, the task spelt as the catalogue spells
// it. An item earns the catalogue's points when its result is 1, nothing
// otherwise. A grade file that is missing, partial or malformed is reported
// as such and earns no total: it is never taken for zero points.
//
// Output: a table of every test and item of every contestant, then the
// totals; --summary gives the totals only; --csv gives the same rows as CSV.
// Verdicts are shown in UTF-8. --html also writes the results page
// (results_page.h) to FILE, with the pictures of the first N wrong answers
// of each contestant (1). --lines shows one contestant's grade file line by
// line, each with what it is: results, a verdict's kind, times. Exit status: 0 every grade file complete, 1 some
// are not, 2 wrong arguments or an unusable catalogue, 3 the page could not
// be written.
#include <getopt.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kvalor/run_record.h"
#include "textio/textio.h"
#include "tools/grade_file.h"
#include "tools/results_page.h"
#include "tools/tool_options.h"

namespace {

using score::GradeState;

const char kUsage[] =
    "usage: kvscore [--task NAME] [--summary] [--csv] [--html FILE [--pictures N]]\n"
    "               CATALOGUE CONTESTANT_DIR...\n"
    "       kvscore [--task NAME] --lines CATALOGUE CONTESTANT_DIR\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "Scores every contestant's grade file against the catalogue.\n"
      "  CATALOGUE       verseny.dat, or the judge directory holding it\n"
      "  CONTESTANT_DIR  a contestant's directory; its grade file is <task>.grd\n"
      "  --task NAME     the task (any letter case); needed when the catalogue has\n"
      "                  more than one entry\n"
      "  --summary       the totals only, one line per contestant\n"
      "  --csv           CSV instead of an aligned table\n"
      "  --html FILE     also write the results page, one self-contained HTML file:\n"
      "                  the matrix by verdict, totals and ranks, every test's verdict\n"
      "                  and witness, pictures of wrong answers (the judge directory's\n"
      "                  test inputs and the contestants' outputs are read for them)\n"
      "  --pictures N    pictures of the first N wrong answers of each contestant\n"
      "                  (0..20, default 1)\n"
      "  --lines         one contestant's grade file in UTF-8, each line beside what\n"
      "                  it is: the results of the tests, a verdict's kind (correct,\n"
      "                  wrong answer, ...), the running times\n"
      "An item earns the catalogue's points when its result is 1. A grade file that\n"
      "is missing, partial (the run was cut off) or malformed earns no total and is\n"
      "named as such. Exit status: 0 all grade files complete, 1 some are not,\n"
      "2 wrong arguments or an unusable catalogue, 3 the page could not be written.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvscore: %s\n%s(kvscore --help tells more)\n", what.c_str(), kUsage);
  return 2;
}

struct Contestant {
  std::string name;   // the directory as given
  std::string shown;  // the name as shown (score::ShownText)
  score::Grades grades;
  int64_t total = 0;
};

// ---- output -------------------------------------------------------------------

// A table of text cells, aligned when printed: numbers to the right. In a
// CSV the cells of the columns that are not numbers are text.
struct Table {
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> right;
};

// A CSV cell. A text cell that begins as a formula does (=, +, - or @) gets
// a leading apostrophe, so that a spreadsheet takes it as text and never
// runs what a contestant put into its name or its grade file; numbers,
// negative ones too, are written as they are.
std::string CsvField(std::string s, bool number) {
  if (!number && !s.empty() && strchr("=+-@", s[0]) != nullptr) s = "'" + s;
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

void Print(const Table& t, bool csv) {
  std::vector<size_t> width;
  for (const auto& row : t.rows)
    for (size_t c = 0; c < row.size(); c++) {
      if (width.size() <= c) width.push_back(0);
      size_t w = score::DisplayWidth(row[c]);
      if (w > width[c]) width[c] = w;
    }
  for (const auto& row : t.rows) {
    std::string line;
    for (size_t c = 0; c < row.size(); c++) {
      if (csv) {
        line += (c ? "," : "") + CsvField(row[c], t.right[c]);
        continue;
      }
      std::string pad(width[c] - score::DisplayWidth(row[c]), ' ');
      bool last = c + 1 == row.size();
      line += c ? "  " : "";
      line += t.right[c] ? pad + row[c] : row[c] + (last ? "" : pad);
    }
    while (!csv && !line.empty() && line.back() == ' ') line.pop_back();
    printf("%s\n", line.c_str());
  }
}

std::string Label(int t, int r) { return std::to_string(t) + "." + std::to_string(r); }

// Each verdict with the number of its items, in the order they first come.
std::string VerdictCounts(const score::TaskEntry& task, const score::Grades& g) {
  std::vector<std::string> order;
  std::map<std::string, int> count;
  for (int t = 1; t <= task.tests; t++)
    for (int r = 1; r <= task.items; r++) {
      std::string v = score::Utf8Text(g.verdicts[r][t]);
      if (count[v]++ == 0) order.push_back(v);
    }
  std::string s;
  for (const std::string& v : order)
    s += (s.empty() ? "" : ", ") + std::to_string(count[v]) + " " + (v.empty() ? "(none)" : v);
  return s;
}

// The totals: one row per contestant.
void AddTotals(Table& t, const score::TaskEntry& task, const std::vector<Contestant>& all,
               bool csv) {
  std::string max = std::to_string(task.MaxPoints());
  for (const Contestant& c : all) {
    bool complete = c.grades.state == GradeState::kComplete;
    std::string points = complete ? std::to_string(c.total) : (csv ? "" : "-");
    std::string state = score::StateName(c.grades.state);
    if (csv) {
      t.rows.push_back({c.shown, "total", "", points, max, "", "",
                        complete ? VerdictCounts(task, c.grades) : "", state,
                        c.grades.problem});
    } else {
      std::string about = complete ? VerdictCounts(task, c.grades)
                                   : "grade file " + state + ": " + c.grades.problem;
      t.rows.push_back({c.shown, points, max, about});
    }
  }
}

void PrintResults(const score::TaskEntry& task, const std::vector<Contestant>& all,
                  bool summary, bool csv) {
  if (csv) {
    Table t;
    t.rows.push_back({"contestant", "test", "item", "points", "max_points", "result",
                      "time_ticks", "verdict", "grade_file", "problem"});
    // Which columns are numbers: no cell of theirs is taken for text.
    t.right = {false, false, true, true, true, true, true, false, false, false};
    for (const Contestant& c : all) {
      if (summary || c.grades.state != GradeState::kComplete) continue;
      for (int tt = 1; tt <= task.tests; tt++)
        for (int r = 1; r <= task.items; r++) {
          int32_t result = c.grades.results[r][tt];
          t.rows.push_back({c.shown, std::to_string(tt), std::to_string(r),
                            std::to_string(result == 1 ? task.points[r][tt] : 0),
                            std::to_string(task.points[r][tt]), std::to_string(result),
                            std::to_string(c.grades.times[tt]),
                            score::Utf8Text(c.grades.verdicts[r][tt]), "complete", ""});
        }
    }
    AddTotals(t, task, all, true);
    Print(t, true);
    return;
  }
  if (!summary) {
    Table t;
    t.rows.push_back({"contestant", "test", "points", "of", "result", "ticks", "verdict"});
    t.right = {false, false, true, true, true, true, false};
    for (const Contestant& c : all) {
      if (c.grades.state != GradeState::kComplete) {
        t.rows.push_back({c.shown, "-", "-", "-", "-", "-",
                          std::string("grade file ") + score::StateName(c.grades.state)});
        continue;
      }
      for (int tt = 1; tt <= task.tests; tt++)
        for (int r = 1; r <= task.items; r++) {
          int32_t result = c.grades.results[r][tt];
          t.rows.push_back({c.shown, Label(tt, r),
                            std::to_string(result == 1 ? task.points[r][tt] : 0),
                            std::to_string(task.points[r][tt]), std::to_string(result),
                            std::to_string(c.grades.times[tt]),
                            score::Utf8Text(c.grades.verdicts[r][tt])});
        }
    }
    Print(t, false);
    printf("\n");
  }
  Table t;
  t.rows.push_back({"contestant", "points", "of", "verdicts"});
  t.right = {false, true, true, false};
  AddTotals(t, task, all, false);
  Print(t, false);
}

// A complete grade file line by line, as the checker wrote it (in UTF-8),
// each line beside what it is; a verdict by its kind, the results page's
// name of it.
void PrintLines(const score::TaskEntry& task, const score::Grades& g,
                const std::vector<page::KnownVerdict>& rows) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::string tests = std::to_string(task.tests);
  for (int r = 1; r <= task.items; r++) {
    std::string line;
    for (int t = 1; t <= task.tests; t++) {
      std::string v = std::to_string(g.results[r][t]);
      line += std::string(v.size() < 3 ? 3 - v.size() : 0, ' ') + v;
    }
    std::string what = task.items == 1 ? "the results of tests 1.." + tests
                                        : "item " + std::to_string(r) + ": the results of tests 1.." +
                                              tests;
    lines.push_back({line, what + " in turn (1: passed)"});
  }
  for (int t = 1; t <= task.tests; t++)
    for (int r = 1; r <= task.items; r++)
      lines.push_back({(t < 10 ? " " : "") + Label(t, r) + " " + score::Utf8Text(g.verdicts[r][t]),
                       page::KindName(page::KindOf(g.verdicts[r][t], rows))});
  std::string times;
  for (int t = 1; t <= task.tests; t++) times += std::to_string(g.times[t]) + " ";
  lines.push_back({times, "the running times in ticks (999: the run failed, -1: not run)"});
  size_t width = 0;
  for (const auto& l : lines) width = std::max(width, score::DisplayWidth(l.first));
  for (const auto& l : lines)
    printf("%s%s   %s\n", l.first.c_str(), std::string(width - score::DisplayWidth(l.first), ' ').c_str(),
           l.second.c_str());
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

enum LongOption {
  kOptHelp = tools::kLongOnly,
  kOptTask,
  kOptSummary,
  kOptCsv,
  kOptHtml,
  kOptPictures,
  kOptLines
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"task", required_argument, nullptr, kOptTask},
    {"summary", no_argument, nullptr, kOptSummary},
    {"csv", no_argument, nullptr, kOptCsv},
    {"html", required_argument, nullptr, kOptHtml},
    {"pictures", required_argument, nullptr, kOptPictures},
    {"lines", no_argument, nullptr, kOptLines},
    {nullptr, 0, nullptr, 0},
};

const char* Needs(int wanted) {
  switch (wanted) {
    case kOptTask: return "--task needs the task's name";
    case kOptHtml: return "--html needs the page's file name";
    default: return "--pictures needs a number";
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  std::string task;
  bool summary = false, csv = false, lines = false;
  std::string htmlPath;
  int pictures = 1;
  bool picturesGiven = false;
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1) {
    std::string v = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
      case kOptHelp:
        return Help();
      case kOptSummary:
        summary = true;
        break;
      case kOptCsv:
        csv = true;
        break;
      case kOptLines:
        lines = true;
        break;
      case kOptHtml:
        if (v.empty()) return Wrong(Needs(c));
        htmlPath = v;
        break;
      case kOptPictures:
        if (v.empty() || v.size() > 2 || v.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(v) > 20)
          return Wrong("--pictures takes a number 0..20, not '" + v + "'");
        pictures = std::stoi(v);
        picturesGiven = true;
        break;
      case kOptTask:
        if (v.empty()) return Wrong("--task needs the task's name, not an empty one");
        task = v;
        break;
      case ':':
        return Wrong(Needs(optopt));
      default:
        return Wrong(tools::RefusedOption(argv, kLongOptions));
    }
  }
  std::vector<std::string> paths(argv + optind, argv + argc);
  if (paths.empty()) return Wrong("give the catalogue and at least one contestant's directory");
  if (paths.size() == 1) return Wrong("give at least one contestant's directory after " + paths[0]);
  if (picturesGiven && htmlPath.empty()) return Wrong("--pictures goes with --html");
  if (lines && (summary || csv || !htmlPath.empty()))
    return Wrong("--lines shows a grade file alone: not with --summary, --csv or --html");
  if (lines && paths.size() > 2) return Wrong("--lines shows one contestant's grade file");

  std::string cataloguePath = paths[0];
  std::string judgeDir = ".";
  if (IsDirectory(cataloguePath)) {
    judgeDir = WithoutTrailingSlashes(cataloguePath);
    cataloguePath = judgeDir + "/" + kCatalogueFileName;
  } else if (cataloguePath.find('/') != std::string::npos) {
    judgeDir = cataloguePath.substr(0, cataloguePath.rfind('/'));
    if (judgeDir.empty()) judgeDir = "/";
  }
  score::Catalogue catalogue = score::ReadCatalogue(cataloguePath, task);
  if (!catalogue.ok) {
    fprintf(stderr, "kvscore: %s\n", score::Utf8Text(catalogue.error).c_str());
    if (!catalogue.names.empty()) {
      std::string names;
      for (const std::string& n : catalogue.names)
        names += (names.empty() ? "" : ", ") + ("\"" + score::Utf8Text(n) + "\"");
      fprintf(stderr, "kvscore: its entries: %s\n", names.c_str());
    }
    return 2;
  }
  const score::TaskEntry& entry = catalogue.task;

  std::vector<Contestant> all;
  bool complete = true;
  for (size_t i = 1; i < paths.size(); i++) {
    Contestant c;
    c.name = WithoutTrailingSlashes(paths[i]);
    c.shown = score::ShownText(c.name);
    if (!IsDirectory(c.name)) {
      c.grades.state = GradeState::kMissing;
      c.grades.problem = "there is no directory " + c.name;
    } else {
      c.grades = score::ReadGradeFile(c.name + "/" + score::GradeFileOf(entry.name), entry.tests,
                                      entry.items);
    }
    if (c.grades.state == GradeState::kComplete) {
      c.total = ScoreSum(c.grades.results, entry.points, entry.tests, entry.items);
    } else {
      complete = false;
      // The problem's words are ASCII; the path in it is the name.
      c.grades.problem = score::ShownText(c.grades.problem);
    }
    all.push_back(c);
  }
  // The task's view program, installed beside its checker by
  // make_contest.sh (the judge directory is the organiser's): it knows the
  // task's verdicts and judges a test again for the page.
  std::string view = judgeDir + "/" + entry.name + ".view";
  if (access(view.c_str(), X_OK) != 0) view.clear();
  if (lines) {
    const Contestant& c = all[0];
    if (c.grades.state != GradeState::kComplete) {
      fprintf(stderr, "kvscore: %s: grade file %s: %s\n", c.shown.c_str(),
              score::StateName(c.grades.state), c.grades.problem.c_str());
      return 1;
    }
    PrintLines(entry, c.grades, page::TaskVerdicts(view));
    return 0;
  }
  if (!csv) {
    printf("Task %s: %d tests, %d item%s, %lld points\n", score::Utf8Text(entry.name).c_str(),
           entry.tests, entry.items, entry.items == 1 ? "" : "s",
           static_cast<long long>(entry.MaxPoints()));
  }
  PrintResults(entry, all, summary, csv);
  if (!htmlPath.empty()) {
    page::PageRequest request;
    request.Task = entry;
    request.JudgeDir = judgeDir;
    request.ViewProgram = view;
    request.PicturesEach = pictures;
    for (const Contestant& c : all) {
      page::PageContestant p;
      p.Name = c.name;
      p.Dir = c.name;
      p.Grades = c.grades;
      p.Total = c.total;
      request.Contestants.push_back(p);
    }
    std::string error;
    if (!page::WritePage(htmlPath, page::ResultsPage(request), error)) {
      fflush(stdout);
      fprintf(stderr, "kvscore: %s\n", error.c_str());
      return 3;
    }
  }
  return complete ? 0 : 1;
}
