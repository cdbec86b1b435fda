// The judging of every contestant's every task (schedule.h).
#include "tools/kvcontest/schedule.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "tools/kvcontest/build.h"
#include "tools/kvcontest/files.h"
#include "tools/kvcontest/process.h"
#include "tools/kvcontest/progress.h"
#include "tools/kvcontest/records.h"
#include "tools/kvcontest/results.h"

namespace contest {

namespace {

// The most of a child's output kept for the contestant's log.
constexpr size_t kMaxLog = 256 * 1024;
// A checker is the organiser's program and ends in well under a second per
// test; this bound only keeps a broken installation from hanging the
// contest.
constexpr double kCheckerSeconds = 300;
// Once stopping, how long the runners get to end on SIGTERM before every
// process left is killed.
constexpr double kStopGrace = 3;

// Removes, by name, the grade file and any unfinished one a checker cut
// off left (TASK.grd.<pid>-<n>.new).
void RemoveGrades(const Contest& k, const Judging& c) {
  const std::string& t = TaskOf(k, c).name;
  unlinkat(c.dir, score::GradeFileOf(t).c_str(), 0);
  int fd = dup(c.dir);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  std::vector<std::string> doomed;
  std::string prefix = score::GradeFileOf(t) + ".";
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > prefix.size() + 4 && n.compare(0, prefix.size(), prefix) == 0 &&
        n.compare(n.size() - 4, 4, ".new") == 0)
      doomed.push_back(n);
  }
  closedir(d);
  for (const std::string& n : doomed) unlinkat(c.dir, n.c_str(), 0);
}

// Removes, by name, everything a judging of the contestant leaves: outputs,
// time files, the runner's records and grade files.
void ClearResults(const Contest& k, const Judging& c) {
  const std::string& t = TaskOf(k, c).name;
  for (int test = 1; test <= score::kMaxTests; test++) {
    unlinkat(c.dir, score::TestFileOf(t, kTestOutput, test).c_str(), 0);
    unlinkat(c.dir, score::TestFileOf(t, kTestTime, test).c_str(), 0);
    unlinkat(c.dir, score::TestFileOf(t, kTestRunRecord, test).c_str(), 0);
  }
  RemoveGrades(k, c);
}

void Finish(Contest& k, Judging& c, Outcome o, const std::string& detail) {
  c.outcome = o;
  c.detail = detail;
  c.stage = Stage::kDone;
  c.pid = -1;
  if (!c.buildDir.empty()) RemoveTree(c.buildDir);
  c.buildDir.clear();
  if (o != Outcome::kSkipped) {
    SaveLog(k, c);
    SaveFound(k, c);
  }
  Report(k, c);
}

void StartEmptyChecker(Contest& k, Judging& c, Outcome why, const std::string& detail);

// The build failed: the compiler's line `line` (or the reason) is the
// outcome, its first lines `lines` go to the builds file, and the checker
// judges the contestant without a program.
void BuildFailed(Contest& k, Judging& c, const std::string& line, const std::string& lines) {
  if (!c.buildDir.empty()) RemoveTree(c.buildDir);
  c.buildDir.clear();
  c.found = "build-failed";
  c.foundText = lines;
  StartEmptyChecker(k, c, Outcome::kBuildFailed, line);
}

void Spawn(Contest& k, Judging& c, const Launch& l, Stage stage, double bound) {
  std::string cmd;
  for (const std::string& a : l.argv) cmd += (cmd.empty() ? "" : " ") + a;
  c.log += "$ " + cmd + "\n";
  c.pid = Start(l, c.output);
  c.stage = stage;
  c.started = Now();
  c.bound = bound;
  c.boundHit = false;
  if (c.pid < 0) {
    Outcome o = stage == Stage::kBuilding  ? Outcome::kBuildFailed
                : stage == Stage::kRunning ? Outcome::kRunnerFailed
                                           : Outcome::kCheckerFailed;
    Finish(k, c, o, "cannot start " + l.argv[0] + ": " + Errno());
  }
}

void StartRunner(Contest& k, Judging& c) {
  Launch l;
  l.argv.push_back(k.kvrun);
  for (const std::string& o : k.runnerOptions) l.argv.push_back(o);
  l.argv.push_back(TaskOf(k, c).name);
  l.argv.push_back(k.opt.judge);
  l.argv.push_back(LimitText(TaskOf(k, c).limit));
  l.argv.push_back(std::to_string(TaskOf(k, c).tests));
  l.dir = c.dir;
  l.env.push_back("TMPDIR=" + k.scratch);
  c.runsSeen = 0;
  c.runSince = Now();
  Spawn(k, c, l, Stage::kRunning, 0);
}

void StartChecker(Contest& k, Judging& c) {
  Launch l;
  l.argv = {k.tasks[c.task].checker};
  l.dir = c.dir;
  Spawn(k, c, l, Stage::kChecking, kCheckerSeconds);
}

// A contestant without a program of the task (none handed in, or its source
// did not build) is judged all the same, by the checker in a directory of
// kvcontest's own that holds nothing: the framework's own verdict for a
// missing program, 0 points, is its grade file, copied into the
// contestant's directory. Nothing of the contestant's is read or removed for
// it (a TASK.exe handed in beside several sources stays where it is).
void StartEmptyChecker(Contest& k, Judging& c, Outcome why, const std::string& detail) {
  c.outcome = why;
  c.detail = detail;
  c.buildDir = FreshDirectory(k.scratch, "empty");
  int dir = c.buildDir.empty() ? -1 : open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    Finish(k, c, Outcome::kCheckerFailed, "cannot make a directory for the checker: " + Errno());
    return;
  }
  Launch l;
  l.argv = {k.tasks[c.task].checker};
  l.dir = dir;
  Spawn(k, c, l, Stage::kChecking, kCheckerSeconds);
  close(dir);
}

void StartBuild(Contest& k, Judging& c) {
  Launch l;
  std::string why;
  // Whatever stands at TASK.exe beside the one source is an earlier build's:
  // the source is built again, and a build that fails leaves no program.
  unlinkat(c.dir, (TaskOf(k, c).name + ".exe").c_str(), 0);
  bool ready = PrepareBuild(k, c, l, why);
  if (ready) Spawn(k, c, l, Stage::kBuilding, k.opt.buildSeconds);
  for (int fd : {l.dir, l.keepFd, l.outputFd})
    if (fd >= 0) close(fd);
  if (!ready) BuildFailed(k, c, why, why);
}

// The most names "no program" lists of what a directory holds instead, and
// the most entries of the contestant's directory read to find them.
constexpr size_t kFoundNames = 8;
constexpr size_t kFoundEntries = 4096;

// Whether `name` begins with `task` and a dot.
bool OfTask(const std::string& name, const std::string& task) {
  return name.size() > task.size() && name.compare(0, task.size(), task) == 0 &&
         name[task.size()] == '.';
}

// Whether `name` is what a judging of `task` leaves: its grade file (or a
// checker's unfinished one), an output, a time file, a runner's record.
bool JudgingLeft(const std::string& name, const std::string& task) {
  if (!OfTask(name, task)) return false;
  std::string ext = name.substr(task.size() + 1);
  if (ext == "grd" || ext.compare(0, 4, "grd.") == 0) return true;
  return ext.size() == 3 && (ext.compare(0, 2, "ki") == 0 || ext.compare(0, 2, "st") == 0 ||
                             ext.compare(0, 2, "fu") == 0);
}

// What the contestant's directory holds instead of a program of the task:
// every name but another task's files as the catalogue spells it and what a
// judging of this one leaves, sorted, at most kFoundNames of them (of the
// first kFoundEntries entries read: a directory is the contestant's, and
// may hold any number); "an empty directory", or "only the files of the
// other tasks".
std::string FoundInstead(const Contest& k, const Judging& c) {
  int fd = dup(c.dir);
  DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return "a directory that cannot be read (" + Errno() + ")";
  }
  rewinddir(d);
  std::vector<std::string> names;
  size_t all = 0;
  bool more = false;
  const std::string& task = TaskOf(k, c).name;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (++all > kFoundEntries) {
      more = true;
      break;
    }
    bool theirs = JudgingLeft(n, task);
    for (const std::string& t : k.taskNames) theirs = theirs || (t != task && OfTask(n, t));
    if (!theirs) names.push_back(n);
  }
  closedir(d);
  if (names.empty() && !more)
    return all == 0 ? "an empty directory" : "only the files of the other tasks";
  std::sort(names.begin(), names.end());
  std::string s;
  for (size_t i = 0; i < names.size() && i < kFoundNames; i++) s += (i ? ", " : "") + names[i];
  if (more)
    s += s.empty() ? "more than " + std::to_string(kFoundEntries) + " names" : " and more";
  else if (names.size() > kFoundNames)
    s += " and " + std::to_string(names.size() - kFoundNames) + " more";
  return s;
}

// The contestant's program: one source, else TASK.exe.
void FindProgram(const Contest& k, Judging& c) {
  std::vector<std::string> sources;
  std::vector<std::string> languages;
  for (const char* ext : {"c", "cpp", "py", "pas"}) {
    struct stat st;
    std::string name = TaskOf(k, c).name + "." + ext;
    if (fstatat(c.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      sources.push_back(name);
      languages.push_back(ext);
      c.programStat = st;
    }
  }
  if (sources.size() == 1) {
    c.program = sources[0];
    c.language = languages[0];
    c.found = "built";
    c.foundText = c.language;
    return;
  }
  c.found = "no-program";
  if (sources.size() > 1) {
    c.foundText = "several sources: ";
    for (size_t i = 0; i < sources.size(); i++) c.foundText += (i ? ", " : "") + sources[i];
    c.detail = c.foundText;
    return;
  }
  struct stat st;
  std::string exe = TaskOf(k, c).name + ".exe";
  if (fstatat(c.dir, exe.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    c.program = exe;
    c.programStat = st;
    c.found = "program";
    c.foundText.clear();
    return;
  }
  c.foundText = FoundInstead(k, c);
  c.detail = "found " + c.foundText + " (not " + exe + " or a source " + TaskOf(k, c).name +
             ".c, .cpp, .py or .pas)";
}

void Begin(Contest& k, Judging& c) {
  FindProgram(k, c);
  if (!c.program.empty() && !k.opt.force && AlreadyJudged(k, c)) {
    Finish(k, c, Outcome::kSkipped, "");
    return;
  }
  // From here on the contestant counts as not judged until its record is
  // written again.
  ForgetRecord(k, c);
  ClearResults(k, c);
  c.log = "kvcontest: " + c.name + ", task " + TaskOf(k, c).name + "\n";
  c.runsSeen = 0;
  c.runSince = Now();
  if (c.program.empty()) {
    StartEmptyChecker(k, c, Outcome::kNoProgram, c.detail);
  } else if (c.language.empty()) {
    StartRunner(k, c);
  } else {
    StartBuild(k, c);
  }
}

void AfterChecker(Contest& k, Judging& c, int status) {
  std::string gradeName = score::GradeFileOf(TaskOf(k, c).name);
  // Judged without a program, in a directory of kvcontest's own: the
  // outcome stands already, and the grade file is taken from there.
  bool withoutProgram = c.outcome == Outcome::kNoProgram || c.outcome == Outcome::kBuildFailed;
  Outcome judged = withoutProgram ? c.outcome : Outcome::kJudged;
  std::string detail = withoutProgram ? c.detail : "";
  if (c.boundHit || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Never scored: whatever it wrote goes.
    RemoveGrades(k, c);
    std::string why = c.boundHit
                          ? "stopped after " + std::to_string(static_cast<int>(c.bound)) + " s"
                          : WaitText(status);
    Finish(k, c, Outcome::kCheckerFailed, why + (withoutProgram ? ", " + OutcomeText(k, c) : ""));
    return;
  }
  std::string grades, why;
  int from = c.dir;
  if (withoutProgram) from = open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
  bool read = from >= 0 && ReadAt(from, gradeName, score::kMaxGradeFileSize, grades, why);
  if (withoutProgram && from >= 0) close(from);
  if (!read) {
    Finish(k, c, Outcome::kGradeIncomplete, "missing: " + why);
    return;
  }
  score::Grades g = score::ParseGrades(grades, TaskOf(k, c).tests, TaskOf(k, c).items);
  if (g.state != score::GradeState::kComplete) {
    Finish(k, c, Outcome::kGradeIncomplete,
           std::string(score::StateName(g.state)) + ": " + g.problem);
    return;
  }
  if (withoutProgram && !CreateAt(c.dir, gradeName, grades, 0644)) {
    Finish(k, c, Outcome::kGradeIncomplete, "missing: cannot write " + gradeName + ": " + Errno());
    return;
  }
  c.points = Points(TaskOf(k, c), g);
  // A judging without a program is not recorded: it is judged again by the
  // next run (a compiler may have been installed, a program handed in),
  // which costs one run of the checker.
  if (!withoutProgram && !SaveRecord(k, c, grades))
    c.log += "kvcontest: cannot write the record: " + Errno() + "\n";
  Finish(k, c, judged, detail);
}

// Kills every child of kvcontest that is not one it started: what a
// program left behind, reparented to kvcontest. Each one is waited for, so
// that what it started in turn becomes kvcontest's and goes in the next
// round.
void KillStrays(Contest& k) {
  for (int round = 0; round < 1000; round++) {
    std::vector<pid_t> strays;
    for (pid_t p : Children()) {
      bool ours = false;
      for (const Judging& c : k.all) ours = ours || c.pid == p;
      if (!ours) strays.push_back(p);
    }
    if (strays.empty()) return;
    for (pid_t p : strays) {
      // Its group too, where it leads one: what it started itself.
      if (getpgid(p) == p) killpg(p, SIGKILL);
      kill(p, SIGKILL);
    }
    for (pid_t p : strays) {
      int status;
      while (waitpid(p, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
}

// A child of the contestant has ended with `status`.
void ChildEnded(Contest& k, Judging& c, int status) {
  if (c.output >= 0) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(c.output, buffer, sizeof buffer)) > 0)
      if (c.log.size() < kMaxLog) c.log.append(buffer, static_cast<size_t>(n));
    close(c.output);
    c.output = -1;
  }
  // Nothing of the group may outlive its leader: a compiler's or a checker's
  // helper left running goes too.
  killpg(c.pid, SIGKILL);
  c.pid = -1;
  c.log += "(" + WaitText(status) + ")\n";
  // Before anything judges what the run left, nothing the run started may
  // be left to change it.
  KillStrays(k);
  if (StopSignal() != 0) {
    c.outcome = Outcome::kStopped;
    return;  // the stop clears it once every process is gone
  }
  switch (c.stage) {
    case Stage::kBuilding:
      if (c.boundHit) {
        std::string why = "took longer than " + std::to_string(static_cast<int>(c.bound)) + " s";
        BuildFailed(k, c, why, why);
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string why;
        if (TakeBuild(k, c, why))
          StartRunner(k, c);
        else
          BuildFailed(k, c, why, why);
      } else {
        // The compiler's output: after the command, before the wait status
        // kvcontest added.
        size_t from = c.log.find('\n', c.log.find("$ ")) + 1;
        size_t to = c.log.rfind("(" + WaitText(status) + ")\n");
        std::string log = c.log.substr(from, to == std::string::npos || to < from ? 0 : to - from);
        std::string e = BuildError(log);
        std::string lines = CompilerLines(log);
        BuildFailed(k, c, e.empty() ? WaitText(status) : e,
                    lines.empty() ? WaitText(status) : lines);
      }
      break;
    case Stage::kRunning:
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        StartChecker(k, c);
      } else {
        // Whatever it left may be half-written.
        ClearResults(k, c);
        std::string tail = c.log.substr(c.log.rfind("$ "));
        std::string line;
        size_t at = tail.find("kvrun: ");
        if (at != std::string::npos) line = FirstLines(tail.substr(at), 1);
        Finish(k, c, Outcome::kRunnerFailed, WaitText(status) + (line.empty() ? "" : ", " + line));
      }
      break;
    case Stage::kChecking:
      AfterChecker(k, c, status);
      break;
    default:
      break;
  }
}

void Reap(Contest& k) {
  for (;;) {
    int status = 0;
    pid_t p = waitpid(-1, &status, WNOHANG);
    if (p <= 0) return;
    for (Judging& c : k.all) {
      if (c.pid != p) continue;
      ChildEnded(k, c, status);
      break;
    }
  }
}

void ReadOutputs(Contest& k) {
  for (Judging& c : k.all) {
    if (c.output < 0) continue;
    char buffer[65536];
    ssize_t n;
    while ((n = read(c.output, buffer, sizeof buffer)) > 0)
      if (c.log.size() < kMaxLog) c.log.append(buffer, static_cast<size_t>(n));
  }
}

int Active(const Contest& k) {
  int n = 0;
  for (const Judging& c : k.all) n += c.pid > 0 ? 1 : 0;
  return n;
}

}  // namespace

std::string LimitText(long double limit) {
  char buf[64];
  for (int digits = 1; digits <= 21; digits++) {
    snprintf(buf, sizeof buf, "%.*Lg", digits, limit);
    if (strtold(buf, nullptr) == limit) break;
  }
  return buf;
}

bool RunAll(Contest& k) {
  size_t next = 0;
  bool stopping = false, killed = false;
  double stopAt = 0;
  k.start = Now();
  if (k.tty) DrawBar(k);
  for (;;) {
    if (StopSignal() != 0 && !stopping) {
      stopping = true;
      stopAt = Now();
      ClearBar(k);
      fprintf(stderr, "kvcontest: stopping every run (%s) ...\n", strsignal(StopSignal()));
      for (Judging& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGTERM);
    }
    if (stopping && !killed && (Now() - stopAt > kStopGrace || StopSignals() > 1)) {
      killed = true;
      for (Judging& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGKILL);
    }
    while (!stopping && next < k.all.size() && Active(k) < k.opt.jobs) Begin(k, k.all[next++]);
    if (Active(k) == 0 && (stopping || next >= k.all.size())) break;

    std::vector<pollfd> fds;
    fds.push_back({WakeDescriptor(), POLLIN, 0});
    for (const Judging& c : k.all)
      if (c.output >= 0) fds.push_back({c.output, POLLIN, 0});
    poll(fds.data(), fds.size(), 100);
    char drain[64];
    while (read(WakeDescriptor(), drain, sizeof drain) > 0) {
    }
    ReadOutputs(k);
    Reap(k);
    // A process a run left behind is ended as soon as it is seen.
    KillStrays(k);
    double now = Now();
    for (Judging& c : k.all)
      if (c.pid > 0 && c.bound > 0 && !c.boundHit && now - c.started > c.bound) {
        c.boundHit = true;
        killpg(c.pid, SIGKILL);
      }
    if (k.tty && now - k.lastDraw > 0.2) DrawBar(k);
  }
  // Every process kvcontest ever started, and all they left, is gone before
  // anything is cleared or scored.
  for (;;) {
    KillStrays(k);
    int status;
    pid_t p = waitpid(-1, &status, 0);
    if (p < 0 && errno == EINTR) continue;
    if (p < 0) break;
  }
  if (!stopping) {
    ClearBar(k);
    return true;
  }
  int stopped = 0;
  for (Judging& c : k.all) {
    if (c.stage == Stage::kDone && c.outcome != Outcome::kStopped) continue;
    if (c.stage == Stage::kWaiting) continue;
    ClearResults(k, c);
    if (!c.buildDir.empty()) RemoveTree(c.buildDir);
    c.buildDir.clear();
    c.outcome = Outcome::kStopped;
    c.stage = Stage::kDone;
    SaveLog(k, c);
    stopped++;
  }
  ClearBar(k);
  size_t waiting = 0;
  for (const Judging& c : k.all) waiting += c.stage == Stage::kWaiting ? 1 : 0;
  fprintf(stderr,
          "kvcontest: stopped: %d judging%s of a contestant's task cut off (what they had is "
          "removed), %zu not started; %d done. Run kvcontest again to judge the rest.\n",
          stopped, stopped == 1 ? "" : "s", waiting, k.finished);
  return false;
}

}  // namespace contest
