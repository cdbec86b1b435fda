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

namespace contest {

std::string OutcomeText(const Contest& k, const Contestant& c) {
  switch (c.outcome) {
    case Outcome::kSkipped:
    case Outcome::kJudged: {
      std::string s = c.outcome == Outcome::kSkipped ? "already judged" : "judged";
      if (c.points >= 0)
        s += ", " + std::to_string(c.points) + " of " + std::to_string(k.task.MaxPoints()) +
             " points";
      return s;
    }
    case Outcome::kNoProgram:
      return c.detail;
    case Outcome::kBuildFailed:
      return "build failed: " + c.detail;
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
  // obeyed, one line a contestant.
  size_t width = strlen("contestant");
  for (const Contestant& c : k.all) width = std::max(width, score::DisplayWidth(score::ShownText(c.name)));
  printf("Contest of %s: %zu contestant%s, %d tests\n", score::Utf8Text(k.task.name).c_str(),
         k.all.size(), k.all.size() == 1 ? "" : "s", k.task.tests);
  printf("%-*s  %s\n", static_cast<int>(width), "contestant", "result");
  for (const Contestant& c : k.all) {
    std::string name = score::ShownText(c.name);
    printf("%s%s  %s\n", name.c_str(), std::string(width - score::DisplayWidth(name), ' ').c_str(),
           score::ShownText(OutcomeText(k, c)).c_str());
  }
  printf("\n");
  fflush(stdout);
}

bool Score(const Contest& k) {
  std::vector<std::string> base = {k.kvscore};
  if (!k.opt.task.empty()) base.insert(base.end(), {"--task", k.opt.task});
  base.push_back(k.opt.judge);
  std::vector<std::string> names;
  // Named as in CONTESTANTS_DIR, so that the scorer's table shows the
  // contestants' names; one that looks like an option is named as a path.
  for (const Contestant& c : k.all) names.push_back(c.name[0] == '-' ? "./" + c.name : c.name);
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
