// A whole contest in one command: every contestant built, run on every
// test by the runner, judged by the installed checker and scored.
//
//   kvcontest JUDGE_DIR CONTESTANTS_DIR [options]
//
// Each directory in CONTESTANTS_DIR (not a link, its name not beginning
// with '.') is one contestant, holding TASK.exe or one source TASK.c,
// TASK.cpp, TASK.py or TASK.pas. For each contestant, up to -j at once:
//   1. whatever an earlier judging left (outputs, time files, the grade
//      file) is removed, names only, never followed;
//   2. a source is built in a fresh directory of kvcontest's own, in a
//      sandbox that holds only the system's files read-only and the source,
//      and the program is copied back as TASK.exe; a build failure is the
//      contestant's result;
//   3. `kvrun [options] TASK JUDGE_DIR LIMIT N` runs in the contestant's
//      directory, LIMIT and N from the catalogue;
//   4. the checker JUDGE_DIR/TASK.exe runs there; a grade file from a
//      checker that did not end with status 0 is removed, never scored;
//   5. a record of the judging goes into the state directory.
// Then the scorer prints its table and writes its CSV.
//
// A second run skips a contestant whose record matches: the same program,
// judge and runner options, and the same complete grade file, newer than
// the program. SIGINT or SIGTERM stops every run, waits for every process,
// and removes what the stopped contestants had, so that a rerun judges
// them again.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/grade_file.h"
#include "tools/sandbox.h"

namespace {

const char kUsage[] =
    "usage: kvcontest JUDGE_DIR CONTESTANTS_DIR [-j N] [--task NAME] [--force]\n"
    "                 [--no-sandbox] [--wall] [--memory MiB] [--summary]\n"
    "                 [--csv FILE] [--html FILE] [--state DIR] [--build-timeout SECONDS]\n";

// The most of a child's output kept for the contestant's log.
constexpr size_t kMaxLog = 256 * 1024;
// The largest source kvcontest copies for a build.
constexpr size_t kMaxSource = 16 * 1024 * 1024;
// A checker is the organiser's program and ends in well under a second per
// test; this bound only keeps a broken installation from hanging the
// contest.
constexpr double kCheckerSeconds = 300;
// Once stopping, how long the runners get to end on SIGTERM before every
// process left is killed.
constexpr double kStopGrace = 3;

struct Options {
  std::string judge, contestants, task, csv, html, state;
  int jobs = 0;
  bool force = false, noSandbox = false, wall = false, summary = false;
  std::string memory;
  double buildSeconds = 120;
};

enum class Stage { kWaiting, kBuilding, kRunning, kChecking, kDone };

enum class Outcome {
  kNone,
  kSkipped,    // judged by an earlier run, its record matches
  kJudged,     // the checker ended with status 0, its grade file complete
  kNoProgram,  // no TASK.exe and no source, or several sources
  kBuildFailed,
  kRunnerFailed,   // kvrun could not run the tests
  kCheckerFailed,  // the checker did not end with status 0
  kGradeIncomplete,
  kStopped,
};

struct Contestant {
  std::string name;
  int dir = -1;  // the contestant's directory, opened once, never by path again
  Stage stage = Stage::kWaiting;
  Outcome outcome = Outcome::kNone;
  std::string detail;
  std::string program;   // TASK.exe or the source judged
  std::string language;  // of the source: c, cpp, py, pas; empty for TASK.exe
  struct stat programStat = {};
  std::string buildDir;
  pid_t pid = -1;      // the running child, leader of its process group
  int output = -1;     // the read end of its standard output and error
  double started = 0;  // of the child
  double bound = 0;    // seconds the child may take; 0: no bound of ours
  bool boundHit = false;
  std::string log;
  int64_t points = -1;
};

volatile sig_atomic_t gSignal = 0;
volatile sig_atomic_t gSignals = 0;
int gWake[2] = {-1, -1};

void OnSignal(int signo) {
  gSignal = signo;
  gSignals = gSignals + 1;
  int saved = errno;
  ssize_t w = write(gWake[1], "x", 1);
  (void)w;
  errno = saved;
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string Errno() { return strerror(errno); }

// ---- files: reached through a directory descriptor, never followed ----------------

// Reads a regular file of `dir` whole, at most `limit` bytes: a link, a
// FIFO, a device or a larger file is refused.
bool ReadAt(int dir, const std::string& name, size_t limit, std::string& bytes, std::string& why) {
  int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = name + ": " + (errno == ELOOP ? std::string("a symbolic link") : Errno());
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = name + ": not a regular file";
    close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    why = name + ": larger than " + std::to_string(limit) + " bytes";
    close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = name + ": " + Errno();
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > limit) {
      why = name + ": larger than " + std::to_string(limit) + " bytes";
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

// Creates `name` in `dir` anew with `bytes`: whatever stood at the name
// goes first, as a name, so nothing is written through a link.
bool CreateAt(int dir, const std::string& name, const std::string& bytes, mode_t mode) {
  if (unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
      ok = false;
    else
      done += static_cast<size_t>(w);
  }
  if (fchmod(fd, mode) != 0) ok = false;  // the umask does not decide
  return close(fd) == 0 && ok;
}

// Puts `bytes` at `name` of `dir` whole or not at all: a file of its own
// first, renamed over the name only when written.
bool ReplaceAt(int dir, const std::string& name, const std::string& bytes) {
  std::string temporary = name + "." + std::to_string(getpid()) + ".new";
  if (!CreateAt(dir, temporary, bytes, 0644)) return false;
  if (renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return true;
}

// Every line end LF that is not already CR LF becomes CR LF.
std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// A directory of kvcontest's own with everything in it; links are removed
// as links.
void RemoveTree(const std::string& dir) {
  if (!dir.empty()) nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string FreshDirectory(const std::string& base, const std::string& prefix) {
  std::string buffer = base + "/" + prefix + ".XXXXXX";
  if (mkdtemp(&buffer[0]) == nullptr) return "";
  return buffer;
}

std::string TempBase() {
  const char* base = getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// FNV-1a: the record only has to notice a grade file changed since.
uint64_t Hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

std::string Identity(const struct stat& st) {
  char buf[128];
  snprintf(buf, sizeof buf, "%llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(st.st_dev),
           static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
           static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  return buf;
}

bool Older(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// ---- children -------------------------------------------------------------------------

struct Launch {
  std::vector<std::string> argv;
  int dir = -1;                  // the child's working directory
  std::vector<std::string> env;  // NAME=value added to the environment
  double cpuSeconds = 0;         // RLIMIT_CPU when > 0
};

// Starts the child in a process group of its own, its standard input empty
// and its standard output and error into a pipe whose read end is `output`.
pid_t Start(const Launch& l, int& output) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) != 0 || dup2(fds[1], 1) != 1 || dup2(fds[1], 2) != 2) _exit(127);
    if (l.dir >= 0 && fchdir(l.dir) != 0) _exit(127);
    for (const std::string& e : l.env) putenv(const_cast<char*>(e.c_str()));
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    if (l.cpuSeconds > 0) {
      rlim_t s = static_cast<rlim_t>(l.cpuSeconds) + 1;
      rlimit cpu{s, s};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    std::vector<char*> args;
    for (const std::string& a : l.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    fprintf(stderr, "kvcontest: cannot start %s: %s\n", args[0], strerror(errno));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  setpgid(pid, pid);  // here too, so that the group exists before any signal
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  output = fds[0];
  return pid;
}

// Runs a child to its end and returns its wait status and output (for the
// tools' --help and the sandbox probe, before any contestant runs).
int RunToEnd(const Launch& l, std::string& output) {
  int fd = -1;
  pid_t pid = Start(l, fd);
  if (pid < 0) return -1;
  fcntl(fd, F_SETFL, 0);
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// The children of kvcontest: with kvcontest the subreaper of everything it
// starts, a process whose parent has ended (a program's setsid child left
// behind by a runner without a sandbox) becomes one of them.
std::vector<pid_t> Children() {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  pid_t me = getpid();
  while (dirent* e = readdir(proc)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string path = std::string("/proc/") + e->d_name + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[1024];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) continue;
    buf[n] = '\0';
    // The name in parentheses may hold anything: the fields follow its last ')'.
    char* close_paren = strrchr(buf, ')');
    char state = 0;
    long ppid = 0;
    if (close_paren == nullptr || sscanf(close_paren + 1, " %c %ld", &state, &ppid) != 2) continue;
    if (ppid == me) found.push_back(static_cast<pid_t>(atol(e->d_name)));
  }
  closedir(proc);
  return found;
}

// ---- the contest ------------------------------------------------------------------

struct Contest {
  Options opt;
  score::TaskEntry task;
  std::string kvrun, kvscore, checker, catalogue;
  std::vector<std::string> runnerOptions;  // passed to kvrun
  std::string judgeIdentity;               // checker, catalogue, runner options
  std::string scratch;                     // TMPDIR of the runners, builds
  int state = -1;                          // the state directory
  bool sandbox = true;
  std::vector<Contestant> all;
  bool tty = false;
  double start = 0, lastDraw = 0;
  int finished = 0;
  bool barShown = false;
};

std::string LimitText(long double limit) {
  // The shortest text that reads back as the catalogue's limit, so that the
  // runner's check against the catalogue finds them equal.
  char buf[64];
  for (int digits = 1; digits <= 21; digits++) {
    snprintf(buf, sizeof buf, "%.*Lg", digits, limit);
    if (strtold(buf, nullptr) == limit) break;
  }
  return buf;
}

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

std::string Clock(double seconds) {
  long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600)
    snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

// The runs of a contestant done so far: the time files the runner has
// written (every one was removed before the runner started).
int RunsDone(const Contest& k, const Contestant& c) {
  if (c.stage == Stage::kChecking || c.stage == Stage::kDone) {
    bool ran = c.outcome == Outcome::kNone || c.outcome == Outcome::kJudged ||
               c.outcome == Outcome::kCheckerFailed || c.outcome == Outcome::kGradeIncomplete;
    return ran ? k.task.tests : 0;
  }
  if (c.stage != Stage::kRunning) return 0;
  int n = 0;
  for (int t = 0; t < k.task.tests; t++) {
    struct stat st;
    std::string name = score::TestFileOf(k.task.name, kTestTime, t + 1);
    if (fstatat(c.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) n++;
  }
  return n;
}

void ClearBar(Contest& k) {
  if (k.barShown) fputs("\r\x1b[K", stderr);
  k.barShown = false;
}

void DrawBar(Contest& k) {
  int total = 0, done = 0;
  for (const Contestant& c : k.all) {
    bool failedBeforeRuns = c.stage == Stage::kDone && RunsDone(k, c) == 0;
    if (c.outcome == Outcome::kSkipped || failedBeforeRuns) continue;
    total += k.task.tests;
    done += RunsDone(k, c);
  }
  double elapsed = Now() - k.start;
  std::string left = "?";
  if (done > 0) left = "~" + Clock(elapsed / done * (total - done));
  if (done == total) left = "0:00";
  winsize ws{};
  int width = ioctl(2, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
  char text[200];
  snprintf(text, sizeof text, " %d/%zu contestants  %d/%d runs  %s elapsed  %s left", k.finished,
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

// One line about the contestant that has just finished: above the bar on a
// terminal, a plain line otherwise.
void Report(Contest& k, const Contestant& c) {
  k.finished++;
  ClearBar(k);
  fprintf(stderr, "kvcontest: [%d/%zu] %s: %s\n", k.finished, k.all.size(), c.name.c_str(),
          OutcomeText(k, c).c_str());
  if (k.tty) DrawBar(k);
  fflush(stderr);
}

void SaveLog(Contest& k, const Contestant& c) {
  std::string text = c.log;
  text += "result: " + OutcomeText(k, c) + "\n";
  ReplaceAt(k.state, c.name + ".log", CrLf(text));
}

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

// What the record of a judging holds; equal texts mean nothing changed.
std::string RecordText(const Contest& k, const Contestant& c, const std::string& grades) {
  char hash[32];
  snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(grades)));
  return "kvcontest record\n" + std::string("task ") + k.task.name + "\njudge " + k.judgeIdentity +
         "\nprogram " + c.program + " " + Identity(c.programStat) + "\ngrades " +
         std::to_string(grades.size()) + " " + hash + "\n";
}

// Whether an earlier run judged this contestant as it stands now.
bool AlreadyJudged(Contest& k, Contestant& c) {
  std::string record, why;
  if (!ReadAt(k.state, c.name + ".judged", 4096, record, why)) return false;
  std::string grades;
  std::string gradeName = score::GradeFileOf(k.task.name);
  if (!ReadAt(c.dir, gradeName, score::kMaxGradeFileSize, grades, why)) return false;
  struct stat gst;
  if (fstatat(c.dir, gradeName.c_str(), &gst, AT_SYMLINK_NOFOLLOW) != 0 ||
      Older(gst.st_mtim, c.programStat.st_mtim))
    return false;
  if (record != CrLf(RecordText(k, c, grades))) return false;
  score::Grades g = score::ParseGrades(grades, k.task.tests, k.task.items);
  if (g.state != score::GradeState::kComplete) return false;
  c.points = 0;
  for (int t = 1; t <= k.task.tests; t++)
    for (int r = 1; r <= k.task.items; r++)
      if (g.results[r][t] == 1) c.points += k.task.points[r][t];
  return true;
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

std::string FirstLines(const std::string& text, size_t lines) {
  std::string out;
  size_t at = 0;
  for (size_t i = 0; i < lines && at < text.size(); i++) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty())
      out += (out.empty() ? "" : " / ") + line;
    else
      i--;
    at = end + 1;
  }
  if (out.size() > 160) out = out.substr(0, 157) + "...";
  return out;
}

// The first line of a compiler's output that names an error, else its first
// line.
std::string BuildError(const std::string& log) {
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    if (line.find("rror") != std::string::npos) return FirstLines(line, 1);
    at = end + 1;
  }
  return FirstLines(log, 1);
}

std::string WaitText(int status) {
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status ?";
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

// The sandbox of a build: the system's files read-only, the build
// directory read-write, nothing else; no network, its own processes.
std::vector<std::string> SandboxPrefix(const std::string& buildDir) {
  return sandbox::Command(sandbox::BuildSpec("/usr/bin/bwrap", buildDir), {});
}

// The build command of each language, run in the build directory on
// TASK.<language>; it leaves TASK.exe there. Python is checked for syntax
// only: its TASK.exe is the source behind a #! line.
std::vector<std::string> BuildCommand(const std::string& task, const std::string& language) {
  std::string exe = task + ".exe";
  if (language == "c")
    return {"/usr/bin/gcc", "-std=gnu17", "-O2", "-pipe", "-o", exe, task + ".c", "-lm"};
  if (language == "cpp")
    return {"/usr/bin/g++", "-std=gnu++20", "-O2", "-pipe", "-o", exe, task + ".cpp"};
  if (language == "pas") return {"/usr/bin/fpc", "-O2", "-v0", "-o" + exe, task + ".pas"};
  return {"/usr/bin/python3", "-m", "py_compile", task + ".py"};
}

// The program of a Python source: the source, its #! line (if any) made
// the system's Python 3.
std::string PythonProgram(const std::string& source) {
  std::string body = source;
  if (body.compare(0, 2, "#!") == 0) {
    size_t end = body.find('\n');
    body = end == std::string::npos ? "" : body.substr(end + 1);
  }
  return "#!/usr/bin/python3\n" + body;
}

void StartBuild(Contest& k, Contestant& c) {
  std::string source, why;
  if (!ReadAt(c.dir, c.program, kMaxSource, source, why)) {
    Finish(k, c, Outcome::kBuildFailed, why);
    return;
  }
  if (c.language == "pas" && access("/usr/bin/fpc", X_OK) != 0) {
    Finish(k, c, Outcome::kBuildFailed, "no Pascal compiler here (Debian's fpc)");
    return;
  }
  c.buildDir = FreshDirectory(k.scratch, "build");
  int bd = c.buildDir.empty() ? -1 : open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
  bool copied = bd >= 0 && CreateAt(bd, c.program, source, 0644);
  if (bd >= 0) close(bd);
  if (!copied) {
    Finish(k, c, Outcome::kBuildFailed, "cannot copy the source for the build: " + Errno());
    return;
  }
  Launch l;
  std::vector<std::string> command = BuildCommand(k.task.name, c.language);
  if (k.sandbox) {
    l.argv = SandboxPrefix(c.buildDir);
  } else {
    // Without the sandbox the compiler runs in the build directory itself.
    l.argv = {};
  }
  l.argv.insert(l.argv.end(), command.begin(), command.end());
  l.dir = open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
  l.cpuSeconds = k.opt.buildSeconds;
  Spawn(k, c, l, Stage::kBuilding, k.opt.buildSeconds);
  close(l.dir);
}

// The build has ended well: its program is copied into the contestant's
// directory as TASK.exe, created anew.
void AfterBuild(Contest& k, Contestant& c) {
  std::string exe = k.task.name + ".exe";
  std::string program, why;
  if (c.language == "py") {
    std::string source;
    if (!ReadAt(c.dir, c.program, kMaxSource, source, why)) {
      Finish(k, c, Outcome::kBuildFailed, why);
      return;
    }
    program = PythonProgram(source);
  } else {
    int bd = open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
    bool read = bd >= 0 && ReadAt(bd, exe, 1024u * 1024 * 1024, program, why);
    if (bd >= 0) close(bd);
    if (!read) {
      Finish(k, c, Outcome::kBuildFailed, "the build made no " + exe + " (" + why + ")");
      return;
    }
  }
  RemoveTree(c.buildDir);
  c.buildDir.clear();
  if (!CreateAt(c.dir, exe, program, 0755)) {
    Finish(k, c, Outcome::kBuildFailed, "cannot write " + exe + ": " + Errno());
    return;
  }
  StartRunner(k, c);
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
  unlinkat(k.state, (c.name + ".judged").c_str(), 0);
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
           std::string(score::StateName(g.state)) + ": " + score::Utf8Text(g.problem));
    return;
  }
  c.points = 0;
  for (int t = 1; t <= k.task.tests; t++)
    for (int r = 1; r <= k.task.items; r++)
      if (g.results[r][t] == 1) c.points += k.task.points[r][t];
  if (!ReplaceAt(k.state, c.name + ".judged", CrLf(RecordText(k, c, grades)))) {
    c.log += "kvcontest: cannot write the record: " + Errno() + "\n";
  }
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
  if (gSignal != 0) {
    c.outcome = Outcome::kStopped;
    return;  // the stop clears it once every process is gone
  }
  switch (c.stage) {
    case Stage::kBuilding:
      if (c.boundHit) {
        Finish(k, c, Outcome::kBuildFailed,
               "took longer than " + std::to_string(static_cast<int>(c.bound)) + " s");
      } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        AfterBuild(k, c);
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

// Runs every contestant, opt.jobs at once. False when stopped by a signal.
bool RunAll(Contest& k) {
  size_t next = 0;
  bool stopping = false, killed = false;
  double stopAt = 0;
  k.start = Now();
  if (k.tty) DrawBar(k);
  for (;;) {
    if (gSignal != 0 && !stopping) {
      stopping = true;
      stopAt = Now();
      ClearBar(k);
      fprintf(stderr, "kvcontest: stopping every run (%s) ...\n", strsignal(gSignal));
      for (Contestant& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGTERM);
    }
    if (stopping && !killed && (Now() - stopAt > kStopGrace || gSignals > 1)) {
      killed = true;
      for (Contestant& c : k.all)
        if (c.pid > 0) killpg(c.pid, SIGKILL);
    }
    while (!stopping && next < k.all.size() && Active(k) < k.opt.jobs) Begin(k, k.all[next++]);
    if (Active(k) == 0 && (stopping || next >= k.all.size())) break;

    std::vector<pollfd> fds;
    fds.push_back({gWake[0], POLLIN, 0});
    for (const Contestant& c : k.all)
      if (c.output >= 0) fds.push_back({c.output, POLLIN, 0});
    poll(fds.data(), fds.size(), 100);
    char drain[64];
    while (read(gWake[0], drain, sizeof drain) > 0) {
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

// ---- the results --------------------------------------------------------------------

void PrintTable(const Contest& k) {
  size_t width = strlen("contestant");
  for (const Contestant& c : k.all) width = std::max(width, c.name.size());
  printf("Contest of %s: %zu contestant%s, %d tests\n", score::Utf8Text(k.task.name).c_str(),
         k.all.size(), k.all.size() == 1 ? "" : "s", k.task.tests);
  printf("%-*s  %s\n", static_cast<int>(width), "contestant", "result");
  for (const Contestant& c : k.all)
    printf("%-*s  %s\n", static_cast<int>(width), c.name.c_str(), OutcomeText(k, c).c_str());
  printf("\n");
  fflush(stdout);
}

// The scorer on every contestant: its table on standard output, its CSV
// into the file. False when it could not score.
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
  int here = AT_FDCWD;
  std::string path = k.opt.csv;
  std::string slash =
      path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
  int parent = slash.empty() ? here : open(slash.c_str(), O_DIRECTORY | O_CLOEXEC);
  bool written = parent != -1 && ReplaceAt(parent, path.substr(slash.size()), CrLf(rows));
  if (parent >= 0) close(parent);
  if (!written) {
    fprintf(stderr, "kvcontest: cannot write %s: %s\n", path.c_str(), Errno().c_str());
    return false;
  }
  printf("\nCSV: %s\nResults page: %s\n", path.c_str(), k.opt.html.c_str());
  return true;
}

// ---- the command line -----------------------------------------------------------------

int Help() {
  printf("%s", kUsage);
  printf(
      "Judges a whole contest: each directory in CONTESTANTS_DIR (not a link, its\n"
      "name not beginning with '.') is one contestant, holding TASK.exe or one source\n"
      "TASK.c, TASK.cpp, TASK.py or TASK.pas. Each source is built in a sandbox, then\n"
      "the runner runs the program on every test in the contestant's directory\n"
      "(kvrun [options] TASK JUDGE_DIR LIMIT N, LIMIT and N from the catalogue), then\n"
      "the checker JUDGE_DIR/TASK.exe judges it there; then the scorer prints its\n"
      "table and writes its CSV.\n"
      "  -j N, --jobs N       contestants judged at once (default: the processors)\n"
      "  --task NAME          the task, when the catalogue has more than one entry\n"
      "  --force              judge again contestants an earlier run judged\n"
      "  --no-sandbox         runs and builds without the sandbox (a warning each)\n"
      "  --wall, --memory MiB passed to the runner\n"
      "  --summary            the scorer's totals only\n"
      "  --csv FILE           the scorer's CSV (default STATE/results.csv)\n"
      "  --html FILE          the scorer's results page (default STATE/results.html)\n"
      "  --state DIR          kvcontest's records and logs (default\n"
      "                       CONTESTANTS_DIR/.kvcontest)\n"
      "  --build-timeout S    the most seconds of one build (default 120)\n"
      "Builds, in a fresh directory holding TASK.<ext>:\n"
      "  c    gcc -std=gnu17 -O2 -pipe -o TASK.exe TASK.c -lm\n"
      "  cpp  g++ -std=gnu++20 -O2 -pipe -o TASK.exe TASK.cpp\n"
      "  pas  fpc -O2 -v0 -oTASK.exe TASK.pas     (where Debian's fpc is installed)\n"
      "  py   python3 -m py_compile TASK.py; TASK.exe is the source behind the line\n"
      "       #!/usr/bin/python3\n"
      "A grade file from a checker that did not end with status 0 is removed, never\n"
      "scored. A contestant whose record in STATE matches (same program, judge and\n"
      "options, same complete grade file newer than the program) is skipped.\n"
      "Ctrl-C (SIGINT, SIGTERM) stops every run and removes what the contestants cut\n"
      "off had. On a terminal a progress bar; plain lines otherwise.\n"
      "Exit status: 0 every contestant judged or failed by its own program (no\n"
      "program, build failed); 1 some could not be judged (runner or checker failed,\n"
      "grade file not complete) or the scorer failed; 2 wrong arguments or an unusable\n"
      "judge directory, tools or sandbox; 130 / 143 stopped by SIGINT / SIGTERM.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvcontest: %s\n%s(kvcontest --help tells more)\n", what.c_str(), kUsage);
  return 2;
}

int Unusable(const std::string& what) {
  fprintf(stderr, "kvcontest: %s\n", what.c_str());
  return 2;
}

bool PositiveNumber(const std::string& s, double& value) {
  char* end = nullptr;
  value = strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && value > 0 && value < 1e9;
}

std::string Absolute(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string s = real;
  free(real);
  return s;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The tools kvcontest calls: beside itself, or in $KV_TOOLS_DIR.
std::string ToolsDir() {
  const char* env = getenv("KV_TOOLS_DIR");
  if (env != nullptr && *env != '\0') return env;
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = '\0';
  std::string s = self;
  return s.substr(0, s.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
  Contest k;
  Options& o = k.opt;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") return Help();
    if (a == "--force") {
      o.force = true;
    } else if (a == "--no-sandbox") {
      o.noSandbox = true;
    } else if (a == "--wall") {
      o.wall = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "-j" || a == "--jobs" || (a.size() > 2 && a.compare(0, 2, "-j") == 0)) {
      if (a.size() > 2 && a[1] == 'j')
        v = a.substr(2);
      else if (!value(v))
        return Wrong(a + " needs a number of jobs");
      char* end = nullptr;
      long n = strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || n < 1 || n > 1024)
        return Wrong("-j needs a number of jobs from 1 to 1024, not '" + v + "'");
      o.jobs = static_cast<int>(n);
    } else if (a == "--memory") {
      if (!value(o.memory)) return Wrong("--memory needs a number of MiB");
      double m;
      if (!PositiveNumber(o.memory, m))
        return Wrong("--memory needs a number of MiB, not '" + o.memory + "'");
    } else if (a == "--task" || a == "--csv" || a == "--html" || a == "--state") {
      if (!value(v) || v.empty()) return Wrong(a + " needs a value");
      (a == "--task" ? o.task : a == "--csv" ? o.csv : a == "--html" ? o.html : o.state) = v;
    } else if (a == "--build-timeout") {
      if (!value(v) || !PositiveNumber(v, o.buildSeconds))
        return Wrong("--build-timeout needs a number of seconds");
    } else if (a.size() > 1 && a[0] == '-') {
      return Wrong("unknown option '" + a + "'");
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 2) return Wrong("give the judge directory and the contestants' directory");
  if (!IsDirectory(paths[0])) return Wrong("there is no judge directory '" + paths[0] + "'");
  if (!IsDirectory(paths[1])) return Wrong("there is no contestants' directory '" + paths[1] + "'");
  o.judge = Absolute(paths[0]);
  o.contestants = Absolute(paths[1]);
  if (o.jobs == 0) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    o.jobs = n > 0 ? static_cast<int>(n) : 1;
  }

  // The task, its limit and its tests: the checker's own reading of the
  // catalogue, as the scorer reads it.
  k.catalogue = o.judge + "/verseny.dat";
  score::Catalogue catalogue = score::ReadCatalogue(k.catalogue, o.task);
  if (!catalogue.ok) return Unusable(score::Utf8Text(catalogue.error));
  k.task = catalogue.task;
  if (k.task.tests < 1) return Unusable("task " + k.task.name + " has no tests");
  if (k.task.name.empty() || k.task.name.find('/') != std::string::npos)
    return Unusable("the catalogue's task name '" + k.task.name + "' cannot name files");
  k.checker = o.judge + "/" + k.task.name + ".exe";
  if (access(k.checker.c_str(), X_OK) != 0)
    return Unusable("no checker installed as " + k.checker +
                    " (make_contest.sh judge ... --checker PATH installs one)");

  std::string tools = ToolsDir();
  k.kvrun = tools + "/kvrun";
  k.kvscore = tools + "/kvscore";
  for (const std::string& t : {k.kvrun, k.kvscore})
    if (access(t.c_str(), X_OK) != 0)
      return Unusable("no tool " + t + " (build it, or set KV_TOOLS_DIR)");

  // The runner's options, from what it says it knows. A runner without a
  // sandbox runs every program unsandboxed: that is done only when asked.
  std::string help;
  Launch helpRun;
  helpRun.argv = {k.kvrun, "--help"};
  RunToEnd(helpRun, help);
  bool knowsSandbox = help.find("--no-sandbox") != std::string::npos;
  if (o.noSandbox && knowsSandbox) k.runnerOptions.push_back("--no-sandbox");
  if (!o.noSandbox && !knowsSandbox)
    return Unusable(k.kvrun +
                    " runs programs without a sandbox; give --no-sandbox to judge "
                    "with it all the same");
  if (o.wall) {
    // A runner without --wall measures wall-clock time anyway.
    if (help.find("--wall") != std::string::npos) k.runnerOptions.push_back("--wall");
  }
  if (!o.memory.empty()) {
    if (help.find("--memory") == std::string::npos) return Unusable(k.kvrun + " has no --memory");
    k.runnerOptions.insert(k.runnerOptions.end(), {"--memory", o.memory});
  }
  k.sandbox = !o.noSandbox;
  if (k.sandbox) {
    std::string out;
    Launch probe;
    probe.argv = SandboxPrefix("/tmp");
    probe.argv.push_back("/usr/bin/true");
    int status = access("/usr/bin/bwrap", X_OK) == 0 ? RunToEnd(probe, out) : -1;
    if (status != 0)
      return Unusable(
          "cannot make a sandbox for the builds (" +
          (status == -1 ? std::string("/usr/bin/bwrap is missing") : FirstLines(out, 1)) +
          "): install Debian's bubblewrap, or give --no-sandbox");
  } else {
    fprintf(stderr,
            "kvcontest: warning: --no-sandbox: every build and run can read and write "
            "whatever this user can, the judge directory included\n");
  }

  // The state directory: the organiser's, never a contestant's.
  if (o.state.empty()) o.state = o.contestants + "/.kvcontest";
  if (mkdir(o.state.c_str(), 0700) != 0 && errno != EEXIST)
    return Unusable("cannot make the state directory " + o.state + ": " + Errno());
  k.state = open(o.state.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (k.state < 0) return Unusable("cannot open the state directory " + o.state + ": " + Errno());
  if (o.csv.empty()) o.csv = o.state + "/results.csv";
  if (o.html.empty()) o.html = o.state + "/results.html";
  // The scorer runs in CONTESTANTS_DIR; the page's name is the organiser's,
  // as given from here.
  if (o.html[0] != '/') {
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) return Unusable("cannot name the current directory: " + Errno());
    o.html = std::string(here) + "/" + o.html;
    free(here);
  }

  struct stat checkerStat, catalogueStat;
  stat(k.checker.c_str(), &checkerStat);
  stat(k.catalogue.c_str(), &catalogueStat);
  k.judgeIdentity = Identity(checkerStat) + " " + Identity(catalogueStat) + " " +
                    LimitText(k.task.limit) + " " + std::to_string(k.task.tests);
  k.judgeIdentity += k.sandbox ? " sandbox" : " no-sandbox";
  for (const std::string& r : k.runnerOptions) k.judgeIdentity += " " + r;

  // The contestants, in the order of their names.
  int all = open(o.contestants.c_str(), O_DIRECTORY | O_CLOEXEC);
  DIR* d = all >= 0 ? fdopendir(all) : nullptr;
  if (d == nullptr) return Unusable("cannot read " + o.contestants + ": " + Errno());
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (e->d_name[0] == '.') continue;
    if (fstatat(all, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      names.push_back(e->d_name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    Contestant c;
    c.name = n;
    c.dir = openat(all, n.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (c.dir < 0) continue;
    k.all.push_back(c);
  }
  closedir(d);
  if (k.all.empty()) return Unusable("no contestant's directory in " + o.contestants);

  // Every process a run leaves behind becomes kvcontest's, to be ended.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return Unusable("cannot make a pipe: " + Errno());
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  k.scratch = FreshDirectory(TempBase(), "kvcontest");
  if (k.scratch.empty())
    return Unusable("cannot make a directory under " + TempBase() + ": " + Errno());
  k.tty = isatty(2) != 0;
  fprintf(stderr, "kvcontest: %zu contestants, %d tests of %s each, %d at once\n", k.all.size(),
          k.task.tests, k.task.name.c_str(), o.jobs);
  bool complete = RunAll(k);
  RemoveTree(k.scratch);
  if (!complete) return gSignal == SIGTERM ? 143 : 130;
  if (gSignal != 0) {
    // Every contestant is judged and recorded: the next run scores at once.
    fprintf(stderr, "kvcontest: stopped before scoring (%s)\n", strsignal(gSignal));
    return gSignal == SIGTERM ? 143 : 130;
  }

  PrintTable(k);
  bool scored = Score(k);
  bool everyone = true;
  for (const Contestant& c : k.all)
    everyone = everyone && (c.outcome == Outcome::kJudged || c.outcome == Outcome::kSkipped ||
                            c.outcome == Outcome::kNoProgram || c.outcome == Outcome::kBuildFailed);
  return scored && everyone ? 0 : 1;
}
