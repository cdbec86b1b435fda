// The judging of every contestant (schedule.h).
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
void RemoveGrades(const Contest& k, const Contestant& c) {
  const std::string& t = k.task.name;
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
// time files and grade files.
void ClearResults(const Contest& k, const Contestant& c) {
  const std::string& t = k.task.name;
  for (int test = 1; test <= score::kMaxTests; test++) {
    unlinkat(c.dir, score::TestFileOf(t, kTestOutput, test).c_str(), 0);
    unlinkat(c.dir, score::TestFileOf(t, kTestTime, test).c_str(), 0);
  }
  RemoveGrades(k, c);
}

void Finish(Contest& k, Contestant& c, Outcome o, const std::string& detail) {
  c.outcome = o;
  c.detail = detail;
  c.stage = Stage::kDone;
  c.pid = -1;
  if (!c.buildDir.empty()) RemoveTree(c.buildDir);
  c.buildDir.clear();
  if (o != Outcome::kSkipped) SaveLog(k, c);
  Report(k, c);
}

void Spawn(Contest& k, Contestant& c, const Launch& l, Stage stage, double bound) {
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

void StartRunner(Contest& k, Contestant& c) {
  Launch l;
  l.argv.push_back(k.kvrun);
  for (const std::string& o : k.runnerOptions) l.argv.push_back(o);
  l.argv.push_back(k.task.name);
  l.argv.push_back(k.opt.judge);
  l.argv.push_back(LimitText(k.task.limit));
  l.argv.push_back(std::to_string(k.task.tests));
  l.dir = c.dir;
  l.env.push_back("TMPDIR=" + k.scratch);
  Spawn(k, c, l, Stage::kRunning, 0);
}

void StartChecker(Contest& k, Contestant& c) {
  Launch l;
  l.argv = {k.checker};
  l.dir = c.dir;
  Spawn(k, c, l, Stage::kChecking, kCheckerSeconds);
}

void StartBuild(Contest& k, Contestant& c) {
  Launch l;
  std::string why;
  bool ready = PrepareBuild(k, c, l, why);
  if (ready) Spawn(k, c, l, Stage::kBuilding, k.opt.buildSeconds);
  for (int fd : {l.dir, l.keepFd, l.outputFd})
    if (fd >= 0) close(fd);
  if (!ready) Finish(k, c, Outcome::kBuildFailed, why);
}

// The contestant's program: one source, else TASK.exe.
void FindProgram(const Contest& k, Contestant& c) {
  std::vector<std::string> sources;
  std::vector<std::string> languages;
  for (const char* ext : {"c", "cpp", "py", "pas"}) {
    struct stat st;
    std::string name = k.task.name + "." + ext;
    if (fstatat(c.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      sources.push_back(name);
      languages.push_back(ext);
      c.programStat = st;
    }
  }
  if (sources.size() == 1) {
    c.program = sources[0];
    c.language = languages[0];
    return;
  }
  if (sources.size() > 1) {
    c.detail = "no program: several sources (";
    for (size_t i = 0; i < sources.size(); i++) c.detail += (i ? ", " : "") + sources[i];
    c.detail += ")";
    return;
  }
  struct stat st;
  std::string exe = k.task.name + ".exe";
  if (fstatat(c.dir, exe.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    c.program = exe;
    c.programStat = st;
    return;
  }
  c.detail = "no program (" + exe + " or a source " + k.task.name + ".c, .cpp, .py or .pas)";
}

void Begin(Contest& k, Contestant& c) {
  FindProgram(k, c);
  if (!c.program.empty() && !k.opt.force && AlreadyJudged(k, c)) {
    Finish(k, c, Outcome::kSkipped, "");
    return;
  }
  // From here on the contestant counts as not judged until its record is
  // written again.
  ForgetRecord(k, c);
  ClearResults(k, c);
  c.log = "kvcontest: " + c.name + "\n";
  if (c.program.empty()) {
    Finish(k, c, Outcome::kNoProgram, c.detail);
  } else if (c.language.empty()) {
    StartRunner(k, c);
  } else {
    StartBuild(k, c);
  }
}

void AfterChecker(Contest& k, Contestant& c, int status) {
  std::string gradeName = score::GradeFileOf(k.task.name);
  if (c.boundHit || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // Never scored: whatever it wrote goes.
    RemoveGrades(k, c);
    std::string why = c.boundHit
                          ? "stopped after " + std::to_string(static_cast<int>(c.bound)) + " s"
                          : WaitText(status);
    Finish(k, c, Outcome::kCheckerFailed, why);
    return;
  }
  std::string grades, why;
  if (!ReadAt(c.dir, gradeName, score::kMaxGradeFileSize, grades, why)) {
    Finish(k, c, Outcome::kGradeIncomplete, "missing: " + why);
    return;
  }
  score::Grades g = score::ParseGrades(grades, k.task.tests, k.task.items);
  if (g.state != score::GradeState::kComplete) {
    Finish(k, c, Outcome::kGradeIncomplete,
           std::string(score::StateName(g.state)) + ": " + g.problem);
    return;
  }
  c.points = Points(k.task, g);
  if (!SaveRecord(k, c, grades)) c.log += "kvcontest: cannot write the record: " + Errno() + "\n";
  Finish(k, c, Outcome::kJudged, "");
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
      for (const Contestant& c : k.all) ours = ours || c.pid == p;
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
void ChildEnded(Contest& k, Contestant& c, int status) {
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
        Finish(k, c, Outcome::kBuildFailed,
               "took longer than " + std::to_string(static_cast<int>(c.bound)) + " s");
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string why;
        if (TakeBuild(k, c, why))
          StartRunner(k, c);
        else
          Finish(k, c, Outcome::kBuildFailed, why);
      } else {
        std::string log = c.log.substr(c.log.find('\n', c.log.find("$ ")) + 1);
        std::string e = BuildError(log);
        Finish(k, c, Outcome::kBuildFailed, e.empty() ? WaitText(status) : e);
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
    for (Contestant& c : k.all) {
      if (c.pid != p) continue;
      ChildEnded(k, c, status);
      break;
    }
  }
}

void ReadOutputs(Contest& k) {
  for (Contestant& c : k.all) {
    if (c.output < 0) continue;
    char buffer[65536];
    ssize_t n;
    while ((n = read(c.output, buffer, sizeof buffer)) > 0)
      if (c.log.size() < kMaxLog) c.log.append(buffer, static_cast<size_t>(n));
  }
}

int Active(const Contest& k) {
  int n = 0;
  for (const Contestant& c : k.all) n += c.pid > 0 ? 1 : 0;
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
      for (Contestant& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGTERM);
    }
    if (stopping && !killed && (Now() - stopAt > kStopGrace || StopSignals() > 1)) {
      killed = true;
      for (Contestant& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGKILL);
    }
    while (!stopping && next < k.all.size() && Active(k) < k.opt.jobs) Begin(k, k.all[next++]);
    if (Active(k) == 0 && (stopping || next >= k.all.size())) break;

    std::vector<pollfd> fds;
    fds.push_back({WakeDescriptor(), POLLIN, 0});
    for (const Contestant& c : k.all)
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
    for (Contestant& c : k.all)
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
  for (Contestant& c : k.all) {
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
  for (const Contestant& c : k.all) waiting += c.stage == Stage::kWaiting ? 1 : 0;
  fprintf(stderr,
          "kvcontest: stopped: %d contestant%s cut off (what they had is removed), %zu not "
          "started; %d done. Run kvcontest again to judge the rest.\n",
          stopped, stopped == 1 ? "" : "s", waiting, k.finished);
  return false;
}

}  // namespace contest
