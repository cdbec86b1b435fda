// kvcontest's results (results.h).
#include "tools/kvcontest/results.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "tools/kvcontest/files.h"
#include "tools/kvcontest/process.h"
#include "tools/kvcontest/records.h"

namespace contest {

namespace {

// The points of a judging, for its result.
std::string PointsText(const Contest& k, const Judging& c) {
  if (c.points < 0) return "";
  return ", " + std::to_string(c.points) + " of " + std::to_string(TaskOf(k, c).MaxPoints()) +
         " points";
}

// `text` padded with blanks to `width` characters as a terminal shows them.
std::string Padded(const std::string& text, size_t width) {
  size_t w = score::DisplayWidth(text);
  return text + std::string(w < width ? width - w : 0, ' ');
}

}  // namespace

std::string ScorerName(const std::string& name) { return name[0] == '-' ? "./" + name : name; }

std::string OutcomeText(const Contest& k, const Judging& c) {
  switch (c.outcome) {
    case Outcome::kSkipped:
    case Outcome::kJudged:
      return std::string(c.outcome == Outcome::kSkipped ? "already judged" : "judged") +
             PointsText(k, c);
    case Outcome::kNoProgram:
      return "no program" + PointsText(k, c) + ": " + c.detail;
    case Outcome::kBuildFailed:
      return "build failed" + PointsText(k, c) + ": " + c.detail;
    case Outcome::kRunnerFailed:
      return "runner failed: " + c.detail;
    case Outcome::kCheckerFailed:
      return "checker failed (" + c.detail + ")";
    case Outcome::kGradeIncomplete:
      return "grade file " + c.detail;
    case Outcome::kStopped:
      return "stopped: judged again by the next run";
    case Outcome::kNone:
      break;
  }
  return "";
}

void PrintTable(const Contest& k) {
  // The names and a compiler's lines are the contestants': shown, never
  // obeyed, one line a judging; the columns aligned by the characters a
  // terminal shows (a name's accented letters one each).
  size_t width = strlen("contestant"), taskWidth = strlen("task");
  for (const Judging& c : k.all) {
    width = std::max(width, score::DisplayWidth(score::ShownText(c.name)));
    taskWidth = std::max(taskWidth, score::DisplayWidth(score::ShownText(TaskOf(k, c).name)));
  }
  std::string tasks;
  for (const Task& t : k.tasks)
    tasks += (tasks.empty() ? "" : ", ") + score::ShownText(t.entry.name);
  size_t judged = 0;
  for (const std::string& n : k.contestants) {
    bool here = false;
    for (const Judging& c : k.all) here = here || c.name == n;
    judged += here ? 1 : 0;
  }
  printf("Contest of %zu task%s (%s): %zu contestant%s judged\n", k.tasks.size(),
         k.tasks.size() == 1 ? "" : "s", tasks.c_str(), judged, judged == 1 ? "" : "s");
  printf("%s  %s  %s\n", Padded("contestant", width).c_str(), Padded("task", taskWidth).c_str(),
         "result");
  for (const Judging& c : k.all) {
    printf("%s  %s  %s\n", Padded(score::ShownText(c.name), width).c_str(),
           Padded(score::ShownText(TaskOf(k, c).name), taskWidth).c_str(),
           score::ShownText(OutcomeText(k, c)).c_str());
  }
  printf("\n");
  fflush(stdout);
}

bool Score(const Contest& k) {
  // What was found and built, for the scorer's page and CSV.
  const std::string builds = "builds.tsv";
  if (!WriteBuilds(k, builds)) {
    fprintf(stderr, "kvcontest: cannot write %s/%s: %s\n", k.opt.state.c_str(), builds.c_str(),
            Errno().c_str());
    return false;
  }
  std::vector<std::string> base = {k.kvscore, "--builds", k.opt.state + "/" + builds};
  if (!k.opt.task.empty()) base.insert(base.end(), {"--task", k.tasks[0].entry.name});
  base.push_back(k.opt.judge);
  std::vector<std::string> names;
  // Named as in CONTESTANTS_DIR, so that the scorer's table shows the
  // contestants' names; one that looks like an option is named as a path.
  // Every contestant of the contest, also with --only: the page and the
  // CSV are the contest's, the others' grade files those of earlier runs.
  for (const std::string& n : k.contestants) names.push_back(ScorerName(n));
  int dir = open(k.opt.contestants.c_str(), O_DIRECTORY | O_CLOEXEC);
  Launch table;
  table.argv = base;
  if (k.opt.summary) table.argv.insert(table.argv.begin() + 1, "--summary");
  table.argv.insert(table.argv.end(), names.begin(), names.end());
  table.dir = dir;
  std::string out;
  int status = RunToEnd(table, out);
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  Launch csv = table;
  csv.argv = base;
  csv.argv.insert(csv.argv.begin() + 1, {"--csv", "--html", k.opt.html});
  csv.argv.insert(csv.argv.end(), names.begin(), names.end());
  std::string rows;
  int csvStatus = RunToEnd(csv, rows);
  close(dir);
  // kvscore ends with 1 when some grade file is not complete: the table
  // above names those contestants.
  auto scored = [](int s) { return WIFEXITED(s) && WEXITSTATUS(s) <= 1; };
  if (!scored(status) || !scored(csvStatus)) {
    fprintf(stderr, "kvcontest: the scorer failed (%s)\n",
            WaitText(scored(status) ? csvStatus : status).c_str());
    return false;
  }
  std::string path = k.opt.csv;
  std::string slash =
      path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
  int parent = slash.empty() ? AT_FDCWD : open(slash.c_str(), O_DIRECTORY | O_CLOEXEC);
  bool written = parent != -1 && ReplaceAt(parent, path.substr(slash.size()), CrLf(rows));
  if (parent >= 0) close(parent);
  if (!written) {
    fprintf(stderr, "kvcontest: cannot write %s: %s\n", path.c_str(), Errno().c_str());
    return false;
  }
  printf("\nCSV: %s\nResults page: %s\n", path.c_str(), k.opt.html.c_str());
  return true;
}

}  // namespace contest
