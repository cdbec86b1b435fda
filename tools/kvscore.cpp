// The scorer: turns the catalogue and the grade files of many contestants
// into results, for one task or every task of a contest.
//
//   kvscore [--task NAME] [--summary] [--csv] [--builds FILE]
//           [--html FILE [--public] [--pictures N]] CATALOGUE CONTESTANT_DIR...
//   kvscore [--task NAME] --lines CATALOGUE CONTESTANT_DIR
//
// CATALOGUE is verseny.dat or the judge directory that holds it; the task
// is NAME, or every entry of the catalogue (a contest of one task when it
// has one). Each contestant's grade file is CONTESTANT_DIR/<task>.grd, the
// task spelt as the catalogue spells it. An item earns the catalogue's
// points when its result is 1, nothing otherwise. A grade file that is
// missing, partial or malformed is reported as such and earns no total: it
// is never taken for zero points. A contest's total is the sum of the
// tasks' totals, for a contestant whose every grade file is complete.
//
// Output: task by task a table of every test and item of every contestant,
// then the totals, and for a contest of several tasks the contest's
// summary (each task's points, the total, the rank); --summary gives the
// totals only; --csv gives the same as CSV (for several tasks one row per
// contestant: a column per task and the total, then each task's per-test
// columns). Verdicts are shown in UTF-8. --builds reads kvcontest's account
// of what it found and built, and names a build that failed (with the
// compiler's first lines on the page) or a program that was missing (with
// what was found instead). --html also writes the results page
// (results_page.h) to FILE, with the pictures of the first N wrong answers
// of each contestant and task (1); --public makes it the page to publish.
// --lines shows one contestant's grade file line by line, each with what it
// is: results, a verdict's kind, times. Exit status: 0 every grade file
// complete, 1 some are not, 2 wrong arguments or an unusable catalogue, 3 the
// page could not be written.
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
    "usage: kvscore [--task NAME] [--summary] [--csv] [--builds FILE]\n"
    "               [--html FILE [--public] [--pictures N]] CATALOGUE CONTESTANT_DIR...\n"
    "       kvscore [--task NAME] --lines CATALOGUE CONTESTANT_DIR\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "Scores every contestant's grade file against the catalogue.\n"
      "  CATALOGUE       verseny.dat, or the judge directory holding it\n"
      "  CONTESTANT_DIR  a contestant's directory; its grade file is <task>.grd\n"
      "  --task NAME     the task (any letter case); without it every task of the\n"
      "                  catalogue, then the contest's summary: each task's points,\n"
      "                  the total and the rank (equal totals share a rank)\n"
      "  --summary       the totals only, one line per contestant\n"
      "  --csv           CSV instead of an aligned table; for several tasks one row\n"
      "                  per contestant: a column per task, the total, the rank,\n"
      "                  then each task's points, verdict and ticks test by test\n"
      "  --builds FILE   kvcontest's account of what it found and built (one line\n"
      "                  per contestant and task): a build that failed and a\n"
      "                  missing program are named beside their 0 points\n"
      "  --html FILE     also write the results page, one HTML file for the contest:\n"
      "                  its summary, then for each task the matrix by verdict, totals\n"
      "                  and ranks, every test's verdict and witness, pictures of wrong\n"
      "                  answers (the judge directory's test inputs and the contestants'\n"
      "                  outputs are read for them)\n"
      "  --public        the page to publish: verdict kinds, points and times; no\n"
      "                  witness, test data, picture or compiler line, and no view\n"
      "                  program is run for it\n"
      "  --pictures N    pictures of the first N wrong answers of each contestant and\n"
      "                  task (0..20, default 1); the first of a contestant in the\n"
      "                  page, every further one a file of FILE.pictures/ (FILE\n"
      "                  without .html) that the page links\n"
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

// One contestant's result in one task.
struct TaskResult {
  score::Grades grades;
  int64_t total = 0;
  page::BuildNote build;  // from --builds, the text shown (ShownText)
};

struct Contestant {
  std::string name;   // the directory as given
  std::string shown;  // the name as shown (score::ShownText)
  std::vector<TaskResult> results;  // one per task, in the catalogue's order
};

// What the build note adds to a contestant's line of totals: "build failed
// (its first line)", "no program (what was found)", or "".
std::string BuildWords(const page::BuildNote& build) {
  std::string first = build.Text.substr(0, build.Text.find('\n'));
  if (build.Kind == "build-failed")
    return "build failed" + (first.empty() ? "" : ": " + first);
  if (build.Kind == "no-program")
    return "no program" + (first.empty() ? "" : ": found " + first);
  return "";
}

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
void AddTotals(Table& t, const score::TaskEntry& task, size_t k,
               const std::vector<Contestant>& all, bool csv) {
  std::string max = std::to_string(task.MaxPoints());
  for (const Contestant& c : all) {
    const TaskResult& result = c.results[k];
    bool complete = result.grades.state == GradeState::kComplete;
    std::string points = complete ? std::to_string(result.total) : (csv ? "" : "-");
    std::string state = score::StateName(result.grades.state);
    std::string build = BuildWords(result.build);
    std::string problem = result.grades.problem;
    if (!build.empty()) problem = problem.empty() ? build : build + "; " + problem;
    if (csv) {
      t.rows.push_back({c.shown, "total", "", points, max, "", "",
                        complete ? VerdictCounts(task, result.grades) : "", state, problem});
    } else {
      std::string about = complete ? VerdictCounts(task, result.grades)
                                   : "grade file " + state + ": " + result.grades.problem;
      if (!build.empty()) about = build + "; " + about;
      t.rows.push_back({c.shown, points, max, about});
    }
  }
}

void PrintResults(const score::TaskEntry& task, size_t k, const std::vector<Contestant>& all,
                  bool summary, bool csv) {
  if (csv) {
    Table t;
    t.rows.push_back({"contestant", "test", "item", "points", "max_points", "result",
                      "time_ticks", "verdict", "grade_file", "problem"});
    // Which columns are numbers: no cell of theirs is taken for text.
    t.right = {false, false, true, true, true, true, true, false, false, false};
    for (const Contestant& c : all) {
      const score::Grades& grades = c.results[k].grades;
      if (summary || grades.state != GradeState::kComplete) continue;
      for (int tt = 1; tt <= task.tests; tt++)
        for (int r = 1; r <= task.items; r++) {
          int32_t result = grades.results[r][tt];
          t.rows.push_back({c.shown, std::to_string(tt), std::to_string(r),
                            std::to_string(result == 1 ? task.points[r][tt] : 0),
                            std::to_string(task.points[r][tt]), std::to_string(result),
                            std::to_string(grades.times[tt]),
                            score::Utf8Text(grades.verdicts[r][tt]), "complete", ""});
        }
    }
    AddTotals(t, task, k, all, true);
    Print(t, true);
    return;
  }
  if (!summary) {
    Table t;
    t.rows.push_back({"contestant", "test", "points", "of", "result", "ticks", "verdict"});
    t.right = {false, false, true, true, true, true, false};
    for (const Contestant& c : all) {
      const score::Grades& grades = c.results[k].grades;
      if (grades.state != GradeState::kComplete) {
        t.rows.push_back({c.shown, "-", "-", "-", "-", "-",
                          std::string("grade file ") + score::StateName(grades.state)});
        continue;
      }
      for (int tt = 1; tt <= task.tests; tt++)
        for (int r = 1; r <= task.items; r++) {
          int32_t result = grades.results[r][tt];
          t.rows.push_back({c.shown, Label(tt, r),
                            std::to_string(result == 1 ? task.points[r][tt] : 0),
                            std::to_string(task.points[r][tt]), std::to_string(result),
                            std::to_string(grades.times[tt]),
                            score::Utf8Text(grades.verdicts[r][tt])});
        }
    }
    Print(t, false);
    printf("\n");
  }
  Table t;
  t.rows.push_back({"contestant", "points", "of", "verdicts"});
  t.right = {false, true, true, false};
  AddTotals(t, task, k, all, false);
  Print(t, false);
}

// A contestant's contest total: the sum of the tasks' totals, when every
// grade file is complete.
bool ContestTotal(const Contestant& c, int64_t& total) {
  total = 0;
  for (const TaskResult& r : c.results) {
    if (r.grades.state != GradeState::kComplete) return false;
    total += r.total;
  }
  return true;
}

// The ranks by contest total: 1 + the number of higher totals; equal
// totals share a rank; 0 for no total.
std::vector<int> ContestRanks(const std::vector<Contestant>& all) {
  std::vector<int> rank(all.size(), 0);
  for (size_t i = 0; i < all.size(); i++) {
    int64_t mine = 0, other = 0;
    if (!ContestTotal(all[i], mine)) continue;
    rank[i] = 1;
    for (const Contestant& o : all)
      if (ContestTotal(o, other) && other > mine) rank[i]++;
  }
  return rank;
}

// The contest's summary for several tasks: a row per contestant, in the
// order of the rank, with each task's points and the total.
void PrintContest(const std::vector<score::TaskEntry>& tasks, const std::vector<Contestant>& all,
                  bool summary, bool csv) {
  std::vector<int> rank = ContestRanks(all);
  std::vector<size_t> order;
  for (size_t i = 0; i < all.size(); i++) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if ((rank[a] == 0) != (rank[b] == 0)) return rank[b] == 0;
    return rank[a] < rank[b];
  });
  Table t;
  std::vector<std::string> head = {"rank", "contestant"};
  t.right = {true, false};
  for (const score::TaskEntry& task : tasks) {
    head.push_back(score::Utf8Text(task.name));
    t.right.push_back(true);
  }
  head.push_back("total");
  t.right.push_back(true);
  if (csv) {
    // Each task's grade file and build, then its per-test columns.
    for (const score::TaskEntry& task : tasks) {
      std::string name = score::Utf8Text(task.name);
      head.push_back(name + " grade_file");
      head.push_back(name + " build");
      t.right.insert(t.right.end(), {false, false});
      for (int tt = 1; !summary && tt <= task.tests; tt++)
        for (int r = 1; r <= task.items; r++) {
          std::string label = name + " " + Label(tt, r);
          head.insert(head.end(), {label + " points", label + " verdict", label + " ticks"});
          t.right.insert(t.right.end(), {true, false, true});
        }
    }
  } else {
    head.push_back("notes");
    t.right.push_back(false);
  }
  t.rows.push_back(head);
  for (size_t i : order) {
    const Contestant& c = all[i];
    int64_t total = 0;
    bool whole = ContestTotal(c, total);
    std::vector<std::string> row = {rank[i] ? std::to_string(rank[i]) : (csv ? "" : "-"),
                                    c.shown};
    std::string notes;
    for (size_t k = 0; k < tasks.size(); k++) {
      const TaskResult& r = c.results[k];
      bool complete = r.grades.state == GradeState::kComplete;
      row.push_back(complete ? std::to_string(r.total) : (csv ? "" : "-"));
      std::string about = BuildWords(r.build);
      if (!complete) about += (about.empty() ? "" : "; ") + std::string("grade file ") +
                              score::StateName(r.grades.state);
      if (!about.empty())
        notes += (notes.empty() ? "" : "; ") + score::Utf8Text(tasks[k].name) + ": " + about;
    }
    row.push_back(whole ? std::to_string(total) : (csv ? "" : "-"));
    if (csv) {
      for (size_t k = 0; k < tasks.size(); k++) {
        const score::TaskEntry& task = tasks[k];
        const TaskResult& r = c.results[k];
        bool complete = r.grades.state == GradeState::kComplete;
        row.push_back(score::StateName(r.grades.state));
        row.push_back(BuildWords(r.build));
        for (int tt = 1; !summary && tt <= task.tests; tt++)
          for (int it = 1; it <= task.items; it++) {
            if (!complete) {
              row.insert(row.end(), {"", "", ""});
              continue;
            }
            row.push_back(std::to_string(r.grades.results[it][tt] == 1 ? task.points[it][tt] : 0));
            row.push_back(score::Utf8Text(r.grades.verdicts[it][tt]));
            row.push_back(std::to_string(r.grades.times[tt]));
          }
      }
    } else {
      row.push_back(notes);
    }
    t.rows.push_back(row);
  }
  Print(t, csv);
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
  kOptLines,
  kOptPublic,
  kOptBuilds
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"task", required_argument, nullptr, kOptTask},
    {"summary", no_argument, nullptr, kOptSummary},
    {"csv", no_argument, nullptr, kOptCsv},
    {"html", required_argument, nullptr, kOptHtml},
    {"pictures", required_argument, nullptr, kOptPictures},
    {"lines", no_argument, nullptr, kOptLines},
    {"public", no_argument, nullptr, kOptPublic},
    {"builds", required_argument, nullptr, kOptBuilds},
    {nullptr, 0, nullptr, 0},
};

const char* Needs(int wanted) {
  switch (wanted) {
    case kOptTask: return "--task needs the task's name";
    case kOptHtml: return "--html needs the page's file name";
    case kOptBuilds: return "--builds needs the file of kvcontest's builds";
    default: return "--pictures needs a number";
  }
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  std::string task;
  bool summary = false, csv = false, lines = false, isPublic = false;
  std::string buildsPath;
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
      case kOptPublic:
        isPublic = true;
        break;
      case kOptBuilds:
        if (v.empty()) return Wrong(Needs(c));
        buildsPath = v;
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
  if (isPublic && htmlPath.empty()) return Wrong("--public goes with --html");
  if (isPublic && picturesGiven) return Wrong("a public page (--public) has no pictures");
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
  // One task named, or every task of the catalogue.
  score::Contest contest;
  score::Catalogue catalogue;
  if (!task.empty()) {
    catalogue = score::ReadCatalogue(cataloguePath, task);
    contest.ok = catalogue.ok;
    contest.error = catalogue.error;
    if (catalogue.ok) contest.tasks.push_back(catalogue.task);
  } else {
    contest = score::ReadContest(cataloguePath);
    if (!contest.ok) catalogue = score::ReadCatalogue(cataloguePath, "");
  }
  if (!contest.ok) {
    fprintf(stderr, "kvscore: %s\n", score::Utf8Text(contest.error).c_str());
    if (!catalogue.names.empty()) {
      std::string names;
      for (const std::string& n : catalogue.names)
        names += (names.empty() ? "" : ", ") + ("\"" + score::Utf8Text(n) + "\"");
      fprintf(stderr, "kvscore: its entries: %s\n", names.c_str());
    }
    return 2;
  }
  const std::vector<score::TaskEntry>& tasks = contest.tasks;
  if (lines && tasks.size() > 1)
    return Wrong("--lines shows one task's grade file: name the task with --task");

  std::vector<score::BuildRecord> builds;
  if (!buildsPath.empty()) {
    std::string error;
    if (!score::ReadBuilds(buildsPath, builds, error)) return Wrong(error);
  }

  std::vector<Contestant> all;
  bool complete = true;
  for (size_t i = 1; i < paths.size(); i++) {
    Contestant c;
    c.name = WithoutTrailingSlashes(paths[i]);
    c.shown = score::ShownText(c.name);
    for (const score::TaskEntry& entry : tasks) {
      TaskResult r;
      if (!IsDirectory(c.name)) {
        r.grades.state = GradeState::kMissing;
        r.grades.problem = "there is no directory " + c.name;
      } else {
        r.grades = score::ReadGradeFile(c.name + "/" + score::GradeFileOf(entry.name),
                                        entry.tests, entry.items);
      }
      if (r.grades.state == GradeState::kComplete) {
        r.total = ScoreSum(r.grades.results, entry.points, entry.tests, entry.items);
      } else {
        complete = false;
        // The problem's words are ASCII; the path in it is the name.
        r.grades.problem = score::ShownText(r.grades.problem);
      }
      // The last line of kvcontest's account for this contestant and task;
      // the text a contestant's files made, shown line by line as text.
      for (const score::BuildRecord& b : builds) {
        if ((b.contestant != paths[i] && b.contestant != c.name) || b.task != entry.name) continue;
        r.build.Kind = b.kind;
        r.build.Text.clear();
        size_t from = 0;
        for (size_t end; (end = b.text.find('\n', from)) != std::string::npos; from = end + 1)
          r.build.Text += score::ShownText(b.text.substr(from, end - from)) + "\n";
        r.build.Text += score::ShownText(b.text.substr(from));
        while (!r.build.Text.empty() && r.build.Text.back() == '\n') r.build.Text.pop_back();
      }
      c.results.push_back(r);
    }
    all.push_back(c);
  }
  // Each task's view program, installed beside its checker by
  // make_contest.sh (the judge directory is the organiser's): it knows the
  // task's verdicts and judges a test again for the page.
  std::vector<std::string> views;
  for (const score::TaskEntry& entry : tasks) {
    std::string view = judgeDir + "/" + entry.name + ".view";
    if (access(view.c_str(), X_OK) != 0) view.clear();
    views.push_back(view);
  }
  if (lines) {
    const TaskResult& r = all[0].results[0];
    if (r.grades.state != GradeState::kComplete) {
      fprintf(stderr, "kvscore: %s: grade file %s: %s\n", all[0].shown.c_str(),
              score::StateName(r.grades.state), r.grades.problem.c_str());
      return 1;
    }
    PrintLines(tasks[0], r.grades, page::TaskVerdicts(views[0]));
    return 0;
  }
  if (csv && tasks.size() > 1) {
    PrintContest(tasks, all, summary, true);
  } else {
    for (size_t k = 0; k < tasks.size(); k++) {
      const score::TaskEntry& entry = tasks[k];
      if (!csv && k > 0) printf("\n");
      if (!csv && (tasks.size() == 1 || !summary))
        printf("Task %s: %d tests, %d item%s, %lld points\n", score::Utf8Text(entry.name).c_str(),
               entry.tests, entry.items, entry.items == 1 ? "" : "s",
               static_cast<long long>(entry.MaxPoints()));
      if (tasks.size() == 1 || !summary) PrintResults(entry, k, all, summary, csv);
    }
    if (tasks.size() > 1) {
      if (!summary) printf("\n");
      int64_t most = 0;
      for (const score::TaskEntry& entry : tasks) most += entry.MaxPoints();
      printf("The contest: %zu tasks, %lld points\n", tasks.size(), static_cast<long long>(most));
      PrintContest(tasks, all, summary, false);
    }
  }
  if (!htmlPath.empty()) {
    page::PageRequest request;
    for (size_t k = 0; k < tasks.size(); k++) request.Tasks.push_back({tasks[k], views[k]});
    request.JudgeDir = judgeDir;
    request.PicturesEach = isPublic ? 0 : pictures;
    request.Public = isPublic;
    // The pictures beyond each contestant's first: a folder beside the page,
    // named after it.
    std::string base = htmlPath.substr(htmlPath.rfind('/') + 1);
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".html") == 0)
      base.erase(base.size() - 5);
    request.PictureFolder = base + ".pictures";
    std::string folder = htmlPath.substr(0, htmlPath.rfind('/') + 1) + request.PictureFolder;
    for (const Contestant& c : all) {
      page::PageContestant p;
      p.Name = c.name;
      p.Dir = c.name;
      for (const TaskResult& r : c.results) p.Results.push_back({r.grades, r.total, r.build});
      request.Contestants.push_back(p);
    }
    std::string error;
    if (!page::WritePageFiles(htmlPath, folder, page::ResultsPage(request), error)) {
      fflush(stdout);
      fprintf(stderr, "kvscore: %s\n", error.c_str());
      return 3;
    }
  }
  return complete ? 0 : 1;
}
