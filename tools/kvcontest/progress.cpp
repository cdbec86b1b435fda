// What kvcontest shows while it judges (progress.h).
#include "tools/kvcontest/progress.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/kvcontest/process.h"
#include "tools/kvcontest/results.h"

namespace contest {

namespace {

std::string Clock(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600)
    snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

// The runs of a judging done so far: the time files the runner has written
// (every one was removed before the runner started).
int RunsDone(const Contest& k, const Judging& c) {
  if (c.stage == Stage::kChecking || c.stage == Stage::kDone) {
    bool ran = c.outcome == Outcome::kNone || c.outcome == Outcome::kJudged ||
               c.outcome == Outcome::kCheckerFailed || c.outcome == Outcome::kGradeIncomplete;
    return ran ? TaskOf(k, c).tests : 0;
  }
  if (c.stage != Stage::kRunning) return 0;
  int n = 0;
  for (int t = 0; t < TaskOf(k, c).tests; t++) {
    struct stat st;
    std::string name = score::TestFileOf(TaskOf(k, c).name, kTestTime, t + 1);
    if (fstatat(c.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) n++;
  }
  return n;
}

}  // namespace

void ClearBar(Contest& k) {
  if (k.barShown) fputs("\r\x1b[K", stderr);
  k.barShown = false;
}

void DrawBar(Contest& k) {
  int total = 0, done = 0;
  double now = Now();
  // The runs under way, each with how long it has run and its limit.
  std::vector<std::pair<double, double>> underWay;
  for (Judging& c : k.all) {
    int runs = RunsDone(k, c);
    bool failedBeforeRuns = c.stage == Stage::kDone && runs == 0;
    if (c.outcome == Outcome::kSkipped || failedBeforeRuns) continue;
    total += TaskOf(k, c).tests;
    done += runs;
    if (c.stage != Stage::kRunning) continue;
    if (runs != c.runsSeen) {
      c.runsSeen = runs;
      c.runSince = now;
    }
    if (runs < TaskOf(k, c).tests)
      underWay.push_back({now - c.runSince, static_cast<double>(TaskOf(k, c).limit)});
  }
  double elapsed = now - k.start;
  std::string left = "?";
  if (done > 0) {
    // The contest so far judged a run every `rate` seconds. A run under way
    // counts too: one that has taken longer than that ends at the latest
    // at its time limit (its wall bound a little later), so while one is
    // running the estimate never reads 0:00 but counts down to that.
    double rate = elapsed / done;
    double estimate = rate * (total - done);
    for (const auto& [ran, limit] : underWay) {
      double rest = ran < rate ? rate - ran : limit - ran;
      if (rest < 1) rest = 1;
      if (rest > estimate) estimate = rest;
    }
    left = "~" + Clock(estimate);
  }
  if (done == total) left = "0:00";
  winsize ws{};
  int width = ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  char text[200];
  snprintf(text, sizeof text, " %d/%zu judged  %d/%d runs  %s elapsed  %s left", k.finished,
           k.all.size(), done, total, Clock(elapsed).c_str(), left.c_str());
  int barWidth = width - 3 - static_cast<int>(strlen(text));
  if (barWidth > 40) barWidth = 40;
  std::string bar;
  if (barWidth >= 10) {
    double part = k.all.empty() ? 1.0 : (total > 0 ? static_cast<double>(done) / total : 1.0);
    int filled = static_cast<int>(part * barWidth);
    bar = "[" + std::string(filled, '#') + std::string(barWidth - filled, '.') + "]";
  }
  std::string line = bar + text;
  if (static_cast<int>(line.size()) >= width) line.resize(width - 1);
  fprintf(stderr, "\r\x1b[K%s", line.c_str());
  fflush(stderr);
  k.barShown = true;
  k.lastDraw = Now();
}

void Report(Contest& k, const Judging& c) {
  k.finished++;
  ClearBar(k);
  // The name and a compiler's line are the contestant's: shown, never obeyed.
  fprintf(stderr, "kvcontest: [%d/%zu] %s, %s: %s\n", k.finished, k.all.size(),
          score::ShownText(c.name).c_str(), score::ShownText(TaskOf(k, c).name).c_str(),
          score::ShownText(OutcomeText(k, c)).c_str());
  if (k.tty) DrawBar(k);
  fflush(stderr);
}

}  // namespace contest
