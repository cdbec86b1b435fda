// The contest runner: runs a contestant's program on every test of a task,
// each run in a sandbox with real limits, and leaves what the checker
// expects in the current directory (the contestant's).
//
//   kvrun [options] TASK JUDGE_DIR [LIMIT_SECONDS [N]]
//
// The time limit and the number of tests come from the entry of TASK in
// JUDGE_DIR/verseny.dat, read with the checker's own reader; an explicit
// LIMIT or N that differs is used, with a warning. Every test input must be
// there before anything runs: a missing one is an error naming it.
//
// For test k (identifier "123456789abcdefghijk"[k-1]) ./TASK.exe runs with
// a private copy of JUDGE_DIR/TASK.be<id> as standard input, its standard
// output into an unnamed file of the runner's and its standard error
// discarded. Once every process of the run is gone, the output's bytes
// become TASK.ki<id>, the time file TASK.st<id> is written (ticks of
// 1/18.2 second and the run status, two signed 32-bit little-endian
// integers) and the record of the run TASK.fu<id> (kvalor/run_record.h:
// CPU and wall milliseconds, peak memory, status, exit code or signal, the
// protection). Each is created anew, whatever stood at its name removed as
// a name first, never written through.
//
// The sandbox (tools/sandbox.h, bubblewrap): new namespaces of every kind,
// the system's /usr (and the /bin, /lib* that lead into it) and the
// loader's few /etc files read-only, a passwd and group that name only the
// run's user, a run directory /box holding the program, read-only, and a
// private /tmp, both bounded tmpfs; a system-call filter (no ptrace, no
// mounts or namespaces, no process but the first unless --processes allows
// more).
// Nothing else of the host is there; a judge directory inside what the
// sandbox shows is refused. Run by root, the sandbox runs as the user
// nobody. No descriptor the runner inherited reaches the program.
//
// Where this process can make cgroups (root here: the v1 memory and
// cpuacct controllers; cgroup v2 where the memory controller is handed
// down), each run gets its own: the kernel counts every page the run holds
// (files in its tmpfs and shared memory included) against the memory
// limit and the CPU time of every process, whoever reaps it. Elsewhere
// (an ordinary user here) the fallback holds the same line: "/" and /dev
// are read-only, the bounds of /tmp and /box are taken off an
// address-space limit, memfd and System V shared memory are refused, and a
// run is one process (threads allowed), whose CPU time its parent's
// account shows.
//
// The time of a run is counted from the moment the contestant's program
// starts (kvrun-start, the sandbox's first program, tells the runner just
// before it becomes the program), not from the sandbox's start-up. The
// runner sleeps on the run's process and on timers for its limits: no
// polling of /proc while a sandboxed run goes on.
//
// Statuses (kvalor/run_record.h): 0 ended normally with exit status 0; -1
// could not be started or ended with a non-zero exit status; -2 ended by a
// signal; -3 stopped at the time limit; -4 stopped at the wall-clock bound;
// -5 stopped at the memory limit; -6 stopped at the output-size bound.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <grp.h>
#include <linux/close_range.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kvalor/kvalor.h"
#include "kvalor/run_record.h"
#include "tools/cpu_group.h"
#include "tools/grade_file.h"
#include "tools/sandbox.h"

namespace {

// The limits of one run, by default. Threads count as processes for the
// task cap; the open files leave room for an interpreter's own.
constexpr long kMaxTasks = 64;
constexpr long kDefaultOpenFiles = 128;
constexpr long kDefaultMemoryMiB = 256;
constexpr long kMaxMemoryMiB = 1L << 20;
constexpr long kMaxOutputMiB = kMaxOutputBytes >> 20;
// Each tmpfs of a sandbox with a memory cgroup (/tmp, and the run directory
// beside the program's copy): what the run may leave in files, counted
// against its memory by the cgroup.
constexpr uint64_t kTmpfsBytes = 64ull << 20;
// Without a cgroup, the writable file systems together hold at most this,
// or a sixteenth of the memory limit if less, and the address-space limit
// is that much lower: small, since a contestant's program rarely writes a
// file, and every byte of it is a byte less for the program's memory.
constexpr uint64_t kFallbackTmpfsBytes = 16ull << 20;
// A program file larger than this is no contestant's program.
constexpr uint64_t kMaxProgramBytes = 1ull << 30;
// How long the sandbox may take to start before the run counts as not
// started.
constexpr double kStartSeconds = 10;
// How often an unsandboxed run's processes are looked at (/proc) while it
// runs: only there is no cgroup or single process to ask.
constexpr double kSampleSeconds = 0.005;

// The descriptors a sandboxed run's bwrap gets, fixed: the program's copy,
// the filter, passwd, group, the starter (O_PATH) and the start signal's
// pipe. Everything above is closed.
constexpr int kProgramFd = 3;
constexpr int kFilterFd = 4;
constexpr int kPasswdFd = 5;
constexpr int kGroupFd = 6;
constexpr int kStarterFd = 7;
constexpr int kGoFd = 8;
const char kStarterPath[] = "/kvrun-start";

// The signal that asked the runner to stop (SIGINT, SIGTERM, SIGHUP), 0
// while none has: the run under way is ended, nothing more is written, and
// the runner then ends by that signal.
volatile sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// Ends the runner by the signal that stopped it, as if it had not been
// caught.
[[noreturn]] void EndByStopSignal() {
  int signal = gStopSignal;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  _exit(128 + signal);
}


struct Options {
  bool sandbox = true;
  bool wall = false;  // the time recorded and held to the limit is wall time
  uint64_t memoryBytes = static_cast<uint64_t>(kDefaultMemoryMiB) << 20;
  uint64_t stackBytes = 0;    // 0: the memory limit
  long processes = 1;         // more than 1: processes and threads together
  long openFiles = kDefaultOpenFiles;
  uint64_t outputBytes = kMaxOutputBytes + 1;  // the output-size bound
  double extraTime = -1;      // the wall bound beyond the limit; < 0: limit + 2 s
  double limit = 0;           // what the runs are held to
  double checkerLimit = 0;    // the catalogue's, what the checker holds the ticks to
  double wallBound = 0;       // the wall-clock bound beside the CPU limit
  RunProtection protection = kProtectionNone;
  uint64_t addressBytes = 0;  // the address-space limit of the fallback; 0: none
  uint64_t tmpBytes = 0;      // /tmp's bound
  uint64_t workBytes = 0;     // /box's bound
};

struct RunResult {
  double seconds = 0;        // the time recorded: CPU of the whole tree, or wall
  double cpu = 0;
  double elapsed = 0;
  uint64_t peakBytes = 0;
  int status = kRunEnded;
  int detail = 0;            // exit status or signal, by status
  int exitCode = -1;
  int signal = 0;
  bool notStarted = false;   // exec failed; detail is its errno
};

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Closes (or, with CLOSE_RANGE_CLOEXEC, marks close-on-exec) descriptors
// from..to, through the system call itself, which older C libraries do not
// wrap.
void CloseRange(unsigned from, unsigned to, unsigned flags) {
  if (syscall(SYS_close_range, from, to, flags) == 0) return;
  for (unsigned fd = from; fd <= to && fd < 65536; fd++) {
    if (flags & CLOSE_RANGE_CLOEXEC) {
      fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    } else {
      close(static_cast<int>(fd));
    }
  }
}

// ---- the processes of a run ---------------------------------------------------

// The children of process `pid`, of every thread of it.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(base.c_str());
  if (tasks == nullptr) return children;
  while (dirent* e = readdir(tasks)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string list = ReadSystemFile(base + "/" + e->d_name + "/children");
    const char* p = list.c_str();
    while (*p != '\0') {
      char* end = nullptr;
      long child = strtol(p, &end, 10);
      if (end == p) break;
      children.push_back(static_cast<pid_t>(child));
      p = end;
    }
  }
  closedir(tasks);
  return children;
}

// Every process below `root`, found through the children of each: orphans
// inside the sandbox go to its own first process, and those of an
// unsandboxed run to the runner (a child subreaper), so none falls out of
// the tree.
std::vector<pid_t> Descendants(pid_t root) {
  std::vector<pid_t> all;
  std::vector<pid_t> todo = ChildrenOf(root);
  while (!todo.empty() && all.size() < 100000) {
    pid_t p = todo.back();
    todo.pop_back();
    all.push_back(p);
    for (pid_t c : ChildrenOf(p)) todo.push_back(c);
  }
  return all;
}

// What the processes of a run have used, as far as they have been seen.
struct Usage {
  // The CPU time of every process seen, by (pid, start time), at its last
  // sight: a lower bound of the tree's, whatever reaped whom.
  std::map<std::pair<pid_t, unsigned long long>, unsigned long long> cpuTicks;
  uint64_t residentBytes = 0;  // of all processes at the last sight
  uint64_t peakBytes = 0;      // the most residentBytes has been
};

double CpuSeconds(const Usage& usage) {
  unsigned long long ticks = 0;
  for (const auto& entry : usage.cpuTicks) ticks += entry.second;
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Looks at every process below the runner once.
void Sample(Usage& usage) {
  static const uint64_t pageBytes = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  usage.residentBytes = 0;
  for (pid_t p : Descendants(getpid())) {
    std::string stat = ReadSystemFile("/proc/" + std::to_string(p) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Fields from the third (state) on: utime is the 14th, stime the 15th,
    // starttime the 22nd, rss (pages) the 24th.
    std::vector<unsigned long long> f;
    const char* s = stat.c_str() + close + 2;
    while (*s != '\0' && f.size() < 22) {
      while (*s == ' ') s++;
      char* end = nullptr;
      unsigned long long v = strtoull(s, &end, 10);
      if (end == s) {
        // the state letter
        while (*s != '\0' && *s != ' ') s++;
        f.push_back(0);
        continue;
      }
      f.push_back(v);
      s = end;
    }
    if (f.size() < 22) continue;
    unsigned long long cpu = f[14 - 3] + f[15 - 3];
    usage.cpuTicks[{p, f[22 - 3]}] = cpu;
    usage.residentBytes += f[24 - 3] * pageBytes;
  }
  if (usage.residentBytes > usage.peakBytes) usage.peakBytes = usage.residentBytes;
}

// The CPU times of a reaped process added to `total`; its largest
// resident size kept when it is the largest yet.
void AddUsage(rusage& total, const rusage& ru) {
  total.ru_utime.tv_sec += ru.ru_utime.tv_sec;
  total.ru_utime.tv_usec += ru.ru_utime.tv_usec;
  total.ru_stime.tv_sec += ru.ru_stime.tv_sec;
  total.ru_stime.tv_usec += ru.ru_stime.tv_usec;
  if (ru.ru_maxrss > total.ru_maxrss) total.ru_maxrss = ru.ru_maxrss;
}

double RusageSeconds(const rusage& ru) {
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

// Kills every process below the runner and reaps them, until none is
// left: the run's own and whatever came to the runner on the way. The
// first one, `main`, leaves its wait status in mainStatus (unless it was
// reaped before); the resources of every one reaped add up in `total`.
void KillEverything(pid_t main, bool& mainReaped, int& mainStatus, rusage& total) {
  for (;;) {
    for (pid_t p : Descendants(getpid())) kill(p, SIGKILL);
    int status = 0;
    rusage ru;
    pid_t got = wait4(-1, &status, WNOHANG | __WALL, &ru);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;  // no child left
    if (got == 0) {
      // Killed, not gone yet: sleep until a child of the runner ends (its
      // pidfd), then look again, for what a dying process left behind.
      std::vector<pid_t> children = ChildrenOf(getpid());
      int fd = children.empty() ? -1 : static_cast<int>(syscall(SYS_pidfd_open, children[0], 0));
      if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        close(fd);
      } else {
        timespec nap{0, 1000000};
        nanosleep(&nap, nullptr);
      }
      continue;
    }
    AddUsage(total, ru);
    if (got == main && !mainReaped) {
      mainReaped = true;
      mainStatus = status;
    }
  }
}


// The CPU seconds process `pid` (all its threads) has used so far; 0 when
// it is gone.
double ProcessCpuSeconds(pid_t pid) {
  clockid_t clock;
  timespec ts;
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}


// ---- the sandbox ----------------------------------------------------------------

// What stays the same for every run of one runner: bwrap, and the files
// handed to it.
struct Sandbox {
  std::string bwrap;
  int filter = -1;
  int passwd = -1;
  int group = -1;
  int starter = -1;
  // The program's copy and the starter's are bound into the sandbox where
  // its user can reach them by their names (bwrap resolves a bound file's
  // path), else copied in for every run.
  bool bind = true;
};

std::string SizeText(uint64_t bytes) { return std::to_string(bytes); }
std::string LimitText(uint64_t value) { return value == 0 ? "unlimited" : std::to_string(value); }

// The sandbox of the runs, with `command` (a path inside and its
// arguments) as the program.
sandbox::Spec RunSpec(const Sandbox& box, const std::string& name, const Options& o) {
  sandbox::Spec spec;
  spec.bwrap = box.bwrap;
  spec.hostname = "kvrun";
  spec.env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"HOME", "/box"}, {"LANG", "C.UTF-8"}};
  // What the dynamic loader, the C library and the interpreters look at:
  // the loader's cache, the alternatives' links, the time zone; the
  // accounts are the run's own (passwd, group).
  spec.etcFiles = {"/etc/ld.so.cache", "/etc/alternatives", "/etc/localtime"};
  spec.tmpBytes = o.tmpBytes;
  spec.workDir = "/box";
  spec.workBytes = o.workBytes;
  // Copies, on "/" (read-only once they are there, in the fallback).
  spec.files = {{kPasswdFd, "/etc/passwd", "0444"}, {kGroupFd, "/etc/group", "0444"}};
  // The program's copy and the starter's, in the staging directory: bound
  // read-only, or copied where the sandbox's user cannot reach them.
  if (box.bind) {
    spec.bound = {{kProgramFd, "/box/" + name}, {kStarterFd, kStarterPath}};
  } else {
    spec.files.push_back({kProgramFd, "/box/" + name, "0555"});
    spec.files.push_back({kStarterFd, kStarterPath, "0555"});
  }
  // Without a cgroup nothing may be held in files beyond the bounded
  // ones; with one, every page of them counts against the memory limit.
  spec.readOnly = o.protection != kProtectionCgroup;
  // The filter refuses every call that makes a namespace.
  spec.noUserNamespaces = false;
  spec.filterFd = kFilterFd;
  return spec;
}

// The CPU soft limit of every single process: a second above the limit,
// a backstop for the runner's own account of the tree.
long CpuBackstop(const Options& o) {
  return static_cast<long>(std::ceil(o.wall ? o.wallBound : o.limit)) + 1;
}

long TaskCap(const Options& o) { return o.processes > 1 ? o.processes : kMaxTasks; }

// The whole command line of a sandboxed run of `command`.
std::vector<std::string> SandboxCommand(const Sandbox& box, const std::string& name,
                                        const Options& o,
                                        const std::vector<std::string>& command) {
  // The sandbox's own first process is one of the user's tasks inside.
  std::vector<std::string> start = {
      kStarterPath, std::to_string(kGoFd), LimitText(o.addressBytes),
      SizeText(o.stackBytes), std::to_string(TaskCap(o) + 1), std::to_string(o.openFiles),
      SizeText(o.outputBytes), std::to_string(CpuBackstop(o)), "--"};
  start.insert(start.end(), command.begin(), command.end());
  return sandbox::Command(RunSpec(box, name, o), start);
}

// The limits of an unsandboxed run, set in the child before the program
// starts: the sandbox's but the process cap, which counts every process of
// the user, not the run's (and does not hold for root).
bool SetLimits(const Options& o) {
  long cpuSoft = CpuBackstop(o);
  struct { int resource; rlim_t value; rlim_t hard; } limits[] = {
      {RLIMIT_CPU, static_cast<rlim_t>(cpuSoft), static_cast<rlim_t>(cpuSoft + 1)},
      {RLIMIT_AS, o.memoryBytes, o.memoryBytes},
      {RLIMIT_STACK, o.stackBytes, o.stackBytes},
      {RLIMIT_NOFILE, static_cast<rlim_t>(o.openFiles), static_cast<rlim_t>(o.openFiles)},
      {RLIMIT_FSIZE, o.outputBytes, o.outputBytes},
      {RLIMIT_CORE, 0, 0},
  };
  for (const auto& l : limits) {
    rlimit r{l.value, l.hard};
    if (setrlimit(l.resource, &r) != 0) return false;
  }
  return true;
}

// The user a sandbox started by root runs as.
void SandboxUser(uid_t& uid, gid_t& gid) {
  uid = 65534;
  gid = 65534;
  if (passwd* pw = getpwnam("nobody")) {
    uid = pw->pw_uid;
    gid = pw->pw_gid;
  }
}

// In the child, before bwrap starts: root gives up its rights, keeping
// nothing of its groups.
bool DropRoot() {
  if (geteuid() != 0) return true;
  uid_t uid;
  gid_t gid;
  SandboxUser(uid, gid);
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0 &&
         chdir("/") == 0;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  return argv;
}



// In the child, before bwrap starts: the descriptors bwrap is given put
// at their fixed numbers (each file read from its start), and `keep` (-1:
// none) just above them, where it is then; everything else above the
// standard three closed.
bool HandFiles(const Sandbox& box, int program, int go, int& keep) {
  struct { int from; int to; bool rewind; } hand[] = {
      {program, kProgramFd, !box.bind}, {box.filter, kFilterFd, true}, {box.passwd, kPasswdFd, true},
      {box.group, kGroupFd, true}, {box.starter, kStarterFd, !box.bind}, {go, kGoFd, false}};
  // First all above the fixed numbers, so that none is overwritten before
  // it is moved.
  int moved[6];
  for (int i = 0; i < 6; i++) {
    moved[i] = -1;
    if (hand[i].from < 0) continue;
    moved[i] = fcntl(hand[i].from, F_DUPFD_CLOEXEC, kGoFd + 1);
    if (moved[i] < 0) return false;
  }
  for (int i = 0; i < 6; i++) {
    if (moved[i] < 0) continue;
    if (hand[i].rewind && lseek(moved[i], 0, SEEK_SET) != 0) return false;
    if (dup2(moved[i], hand[i].to) != hand[i].to) return false;
  }
  // `keep` (close-on-exec, the runner's own report) just above them.
  if (keep >= 0) {
    int moved = fcntl(keep, F_DUPFD_CLOEXEC, kGoFd + 1);
    if (moved < 0 || dup2(moved, kGoFd + 1) != kGoFd + 1 ||
        fcntl(kGoFd + 1, F_SETFD, FD_CLOEXEC) != 0)
      return false;
    keep = kGoFd + 1;
  }
  CloseRange(keep >= 0 ? kGoFd + 2 : kGoFd + 1, ~0U, 0);
  return true;
}

// Makes the sandbox once with /bin/true in place of the program: false,
// with bwrap's first line of complaint, when it cannot be made here.
bool SandboxWorks(const Sandbox& box, const std::string& name, const Options& o, int program,
                  std::string& complaint) {
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) {
    complaint = strerror(errno);
    return false;
  }
  int go[2];
  if (pipe2(go, O_CLOEXEC) != 0) {
    complaint = strerror(errno);
    close(errors[0]);
    close(errors[1]);
    return false;
  }
  std::vector<std::string> args = SandboxCommand(box, name, o, {"/bin/true"});
  std::vector<char*> argv = Argv(args);
  pid_t pid = fork();
  if (pid == 0) {
    int noKeep = -1;
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0 && dup2(null, 0) == 0 && dup2(null, 1) == 1 && dup2(errors[1], 2) == 2 &&
        HandFiles(box, program, go[1], noKeep) && DropRoot())
      execv(argv[0], argv.data());
    dprintf(2, "cannot start %s: %s\n", argv[0], strerror(errno));
    _exit(127);
  }
  close(errors[1]);
  close(go[1]);
  std::string text;
  char buffer[1024];
  for (;;) {
    ssize_t n = read(errors[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 4096) text.append(buffer, static_cast<size_t>(n));
  }
  close(errors[0]);
  close(go[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    complaint = strerror(errno);
    return false;
  }
  // bwrap's own first process inside may outlive it for a moment and come
  // to the runner: none is left for the first run to count.
  bool reaped = true;
  int ignored = 0;
  rusage unused{};
  KillEverything(pid, reaped, ignored, unused);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  complaint = text.substr(0, text.find('\n'));
  if (complaint.empty()) complaint = "bwrap ended with status " + std::to_string(WEXITSTATUS(status));
  return false;
}

// ---- files ---------------------------------------------------------------------

// Copies what is left of `from` into `to`, at most `limit` bytes.
bool Copy(int from, int to, uint64_t limit) {
  char buffer[65536];
  while (limit > 0) {
    size_t want = limit < sizeof buffer ? static_cast<size_t>(limit) : sizeof buffer;
    ssize_t n = read(from, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    limit -= static_cast<uint64_t>(n);
  }
  return true;
}

// A file of the runner's own in `dir`, open for reading and writing, with
// its name gone at once: the program can reach it only through the
// descriptor it is given.
int PrivateFile(const std::string& dir) {
  std::string path = dir + "/.kvrun";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

// Creates `name` in the current directory anew with `bytes` from `from`
// (read from its start, at most `limit` of them) or from `data`: whatever
// stood at the name goes first, as a name, so that nothing is written
// through a link or another name of a file.
bool CreateAnew(const std::string& name, int from, uint64_t limit, const void* data,
                size_t size) {
  if (unlink(name.c_str()) != 0 && errno != ENOENT) return false;
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok;
  if (from >= 0) {
    ok = lseek(from, 0, SEEK_SET) == 0 && Copy(from, fd, limit);
  } else {
    ok = write(fd, data, size) == static_cast<ssize_t>(size);
  }
  return close(fd) == 0 && ok;
}

// Removes entry `name` of the directory open as `parent`, and everything
// in it, never following a link: a directory is opened without following
// one (O_NOFOLLOW) and made searchable through its own descriptor, so a
// name the program swapped for a link meanwhile is only unlinked.
void RemoveAt(int parent, const char* name, int depth) {
  if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return;
  if (depth > 256) return;
  int handle = openat(parent, name, O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  // A directory the program made unsearchable goes too: chmod through
  // /proc/self/fd names this very directory, whatever its name is now.
  std::string self = "/proc/self/fd/" + std::to_string(handle);
  chmod(self.c_str(), 0700);
  int dir = openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  close(handle);
  if (dir >= 0) {
    DIR* d = fdopendir(dir);
    if (d != nullptr) {
      std::vector<std::string> names;
      while (dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
      for (const std::string& n : names) RemoveAt(dirfd(d), n.c_str(), depth + 1);
      closedir(d);
    } else {
      close(dir);
    }
  }
  unlinkat(parent, name, AT_REMOVEDIR);
}

void RemoveTree(const std::string& path) { RemoveAt(AT_FDCWD, path.c_str(), 0); }

// A fresh directory under the temporary directory, only the runner's user's.
std::string FreshDirectory(const std::string& under) {
  std::string buffer = under + "/kvrun.XXXXXX";
  if (mkdtemp(&buffer[0]) == nullptr) return "";
  return buffer;
}

// Copies the contestant's program, a regular file (no link, no FIFO) of
// at most kMaxProgramBytes, into `to`, executable: the runs use this copy,
// whatever happens to the contestant's directory meanwhile.
bool StageProgram(const std::string& from, const std::string& to, std::string& problem) {
  int src = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st;
  if (src < 0 || fstat(src, &st) != 0) {
    problem = errno == ELOOP ? "is a symbolic link, not the program"
                             : std::string("cannot be read (") + strerror(errno) + ")";
    if (src >= 0) close(src);
    return false;
  }
  if (!S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0 ||
      static_cast<uint64_t>(st.st_size) > kMaxProgramBytes) {
    problem = !S_ISREG(st.st_mode)           ? "is not a regular file"
              : (st.st_mode & 0111) == 0     ? "is not executable"
                                             : "is larger than 1 GiB";
    close(src);
    return false;
  }
  int dst = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
  bool ok = dst >= 0 && Copy(src, dst, kMaxProgramBytes) && fchmod(dst, 0755) == 0;
  if (!ok) problem = strerror(errno);
  if (dst >= 0 && close(dst) != 0 && ok) {
    ok = false;
    problem = strerror(errno);
  }
  close(src);
  return ok;
}


// The passwd and group files of the sandbox: the run's user alone, by the
// numbers it has inside (bubblewrap keeps the outside ones).
bool WriteAccounts(const std::string& staging, Sandbox& box) {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0) {
    SandboxUser(uid, gid);
  }
  std::string passwd = "contestant:x:" + std::to_string(uid) + ":" + std::to_string(gid) +
                       ":contestant:/box:/bin/sh\n";
  std::string group = "contestant:x:" + std::to_string(gid) + ":\n";
  box.passwd = PrivateFile(staging);
  box.group = PrivateFile(staging);
  return box.passwd >= 0 && box.group >= 0 &&
         write(box.passwd, passwd.data(), passwd.size()) == static_cast<ssize_t>(passwd.size()) &&
         write(box.group, group.data(), group.size()) == static_cast<ssize_t>(group.size());
}

// kvrun-start, beside this program, copied into the staging directory
// `staging` and open for reading: there, beside the program's copy, bwrap
// can reach it whatever the runner's own directory lets the sandbox's
// user see. -1 when it is not there or cannot be copied; `path` names
// where it was looked for.
int OpenStarter(const std::string& staging, std::string& path) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = '\0';
  std::string dir(self);
  dir = dir.substr(0, dir.rfind('/'));
  path = dir + "/kvrun-start";
  std::string problem;
  const std::string copy = staging + "/kvrun-start";
  if (!StageProgram(path, copy, problem)) return -1;
  return open(copy.c_str(), O_RDONLY | O_CLOEXEC);
}

// Whether the sandbox's user (nobody, for root's runner) can reach `path`
// by its name.
bool SandboxUserReaches(const std::string& path) {
  if (geteuid() != 0) return true;
  pid_t pid = fork();
  if (pid == 0) _exit(DropRoot() && access(path.c_str(), R_OK) == 0 ? 0 : 1);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// ---- one run -------------------------------------------------------------------

// Whether the checker lets a run of this many ticks pass the limit: it
// compares ticks x 5 / 91, in extended precision, with the limit.
bool PassesLimit(int64_t ticks, double limit) {
  return TicksToSeconds(static_cast<int32_t>(ticks)) <= static_cast<long double>(limit);
}

// Ticks are coarse (55 ms), so the nearest tick could pass the checker's
// limit for a run that went over it, or fail a run that kept within it.
// The ticks written are the nearest ones that lead the checker to the same
// decision as the runner: the runner's measurement is the one that counts,
// the ticks only carry it.
int32_t TicksFor(double seconds, bool over, double limit) {
  int64_t ticks = NearestTicks(seconds);
  while (!over && ticks > 0 && !PassesLimit(ticks, limit)) ticks--;
  while (over && ticks < INT32_MAX && PassesLimit(ticks, limit)) ticks++;
  return static_cast<int32_t>(ticks);
}

bool WriteTimeFile(const std::string& path, int32_t ticks, int32_t status) {
  uint8_t bytes[kTimeFileBytes];
  EncodeTimeRecord(TimeRecord{ticks, status}, bytes);
  return CreateAnew(path, -1, 0, bytes, sizeof bytes);
}



bool WriteRunRecord(const std::string& path, const RunResult& r, const Options& o) {
  RunDetails d;
  d.CpuMs = std::llround(r.cpu * 1000);
  d.WallMs = std::llround(r.elapsed * 1000);
  d.PeakKiB = static_cast<int64_t>(r.peakBytes >> 10);
  d.Status = r.status;
  d.ExitCode = r.exitCode;
  d.Signal = r.signal;
  d.Protection = o.protection;
  char line[kRunDetailsBytes];
  int n = FormatRunDetails(d, line);
  return CreateAnew(path, -1, 0, line, static_cast<size_t>(n));
}

enum Stop { kNotStopped, kStopTime, kStopWall, kStopMemory };

// Whether a run that ended badly ran out of memory: its resident memory
// (the largest of one process, or of all together as seen) came within
// 1/16 of the limit and 8 MiB of it, so that an allocation refused there
// is what ended it. (The address space is no measure: a process may
// reserve far more than it uses.) A single request refused far below the
// limit leaves no such trace and the run keeps its own status.
bool NearMemoryLimit(uint64_t peak, uint64_t limit) {
  uint64_t margin = limit / 16 + (8ull << 20);
  if (margin > limit / 2) margin = limit / 2;
  return peak + margin >= limit;
}


int PidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// What the run's processes have used, by the runner's best measure while
// it goes on: the cgroup's account, or the CPU clocks of the sandbox's
// processes (one program process at most, and bwrap's two), or the /proc
// sample of an unsandboxed run.
struct Watch {
  const sandbox::Group* group = nullptr;
  pid_t bwrap = -1;
  std::vector<pid_t> processes;  // the fallback's: bwrap's, its init, the program
  Usage usage;                   // an unsandboxed run's
};

double CpuSoFar(Watch& w, const Options& o) {
  if (w.group != nullptr && !w.group->cpuDir.empty() && o.sandbox)
    return sandbox::GroupCpuSeconds(*w.group);
  if (o.sandbox) {
    double sum = 0;
    for (pid_t p : w.processes) sum += ProcessCpuSeconds(p);
    return sum;
  }
  Sample(w.usage);
  return std::max(CpuSeconds(w.usage), w.group != nullptr ? sandbox::GroupCpuSeconds(*w.group) : 0);
}

// Runs the program once: `args` is the whole command (bwrap's, or the
// program's own without the sandbox), with standard input `in` and
// standard output `out`; `runDir` is the working directory of an
// unsandboxed run. Returns once no process of the run is left.
RunResult Run(std::vector<std::string> args, const std::string& runDir, const Sandbox& box,
              int program, int in, int out, const sandbox::Group& group, const Options& o) {
  RunResult res;
  int report[2], go[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = errno;
    return res;
  }
  if (pipe2(go, O_CLOEXEC | O_NONBLOCK) != 0) {
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = errno;
    close(report[0]);
    close(report[1]);
    return res;
  }
  std::vector<char*> argv = Argv(args);
  double forked = Now();
  pid_t pid = fork();
  if (pid == 0) {
    bool ready = sandbox::JoinGroup(group);
    int err = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ready = ready && err >= 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2;
    if (ready && o.sandbox) {
      // The stack limit the starter sets may lie above the hard limit this
      // runner was started with: root raises it here, before it becomes
      // the sandbox's user (an ordinary user's runner has checked it).
      rlimit stack{};
      if (getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_max != RLIM_INFINITY &&
          stack.rlim_max < o.stackBytes && geteuid() == 0) {
        stack.rlim_max = o.stackBytes;
        setrlimit(RLIMIT_STACK, &stack);
      }
      rlimit core{0, 0};
      ready = setrlimit(RLIMIT_CORE, &core) == 0 &&
              HandFiles(box, program, go[1], report[1]) && DropRoot();
      // The report pipe is close-on-exec and above the fixed numbers: a
      // failed exec of bwrap writes its errno there.
      if (ready) execv(argv[0], argv.data());
    } else if (ready) {
      setpgid(0, 0);
      ready = chdir(runDir.c_str()) == 0 && SetLimits(o);
      // Nothing the runner inherited or holds reaches the program.
      if (ready) {
        int keep = fcntl(report[1], F_DUPFD_CLOEXEC, 3);
        if (keep > 3) CloseRange(3, static_cast<unsigned>(keep - 1), 0);
        CloseRange(static_cast<unsigned>(keep + 1), ~0U, 0);
        report[1] = keep;
        execv(argv[0], argv.data());
      }
    }
    int e = errno;
    ssize_t w = write(report[1], &e, sizeof e);
    (void)w;
    _exit(127);
  }
  close(report[1]);
  close(go[1]);
  if (pid < 0) {
    close(report[0]);
    close(go[0]);
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = errno;
    return res;
  }
  int pidfd = PidFd(pid);
  // The program's own process, once it starts; the CPU time counted when
  // it ended, or -1.
  int programFd = -1;
  double endCpu = -1;
  Watch watch;
  watch.group = &group;
  watch.bwrap = pid;
  // The start: the starter's byte, just before the program begins (an
  // unsandboxed program begins at once).
  double start = forked;
  double baseline = 0;
  bool started = !o.sandbox;
  bool gone = false;
  Stop stop = kNotStopped;
  while (!started && !gone && gStopSignal == 0) {
    pollfd p[2] = {{go[0], POLLIN, 0}, {pidfd, POLLIN, 0}};
    double left = kStartSeconds - (Now() - forked);
    if (left <= 0) break;
    int n = poll(p, pidfd >= 0 ? 2 : 1, static_cast<int>(std::ceil(left * 1000)));
    if (n < 0 && errno == EINTR) continue;
    char byte = 0;
    if ((p[0].revents & POLLIN) && read(go[0], &byte, 1) == 1 && byte == 'G') {
      start = Now();
      started = true;
      // The sandbox's processes now: bwrap, its init and the starter about
      // to become the program (the last of them); what they used so far is
      // the sandbox's start-up.
      std::vector<pid_t> below = o.sandbox ? Descendants(pid) : std::vector<pid_t>();
      if (group.cpuDir.empty()) {
        watch.processes = {pid};
        for (pid_t d : below) watch.processes.push_back(d);
      }
      if (!below.empty()) programFd = PidFd(below.back());
      baseline = CpuSoFar(watch, o);
    } else if (p[0].revents & (POLLHUP | POLLERR)) {
      gone = true;
    } else if (pidfd >= 0 && (p[1].revents & POLLIN)) {
      gone = true;
    } else if (pidfd < 0 && n == 0) {
      break;
    }
  }
  // The run: woken when its process ends, or when a limit may have been
  // reached. The CPU time can grow no faster than the processors allow,
  // so the next look is due no sooner than the time left spread over all
  // of them.
  static const double processors =
      std::max(1.0, static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN)));
  while (started && stop == kNotStopped && gStopSignal == 0) {
    double elapsed = Now() - start;
    double cpu = CpuSoFar(watch, o) - baseline;
    if (o.wall ? elapsed > o.limit : cpu > o.limit) {
      stop = kStopTime;
      break;
    }
    if (!o.wall && elapsed > o.wallBound) {
      stop = kStopWall;
      break;
    }
    if (!o.sandbox && watch.usage.residentBytes >= o.memoryBytes) {
      stop = kStopMemory;
      break;
    }
    double next = o.wall ? o.limit - elapsed : std::min(o.wallBound - elapsed,
                                                         (o.limit - cpu) / processors);
    if (!o.sandbox) next = std::min(next, kSampleSeconds);
    next = std::max(next, 0.0005);
    if (pidfd >= 0) {
      pollfd p[2] = {{pidfd, POLLIN, 0}, {programFd, POLLIN, 0}};
      int n = poll(p, programFd >= 0 ? 2 : 1, static_cast<int>(std::ceil(next * 1000)));
      if (n > 0 && programFd >= 0 && (p[1].revents & POLLIN)) {
        // The program has ended: what the cgroup counts from here is the
        // sandbox's ending, not the program's.
        endCpu = CpuSoFar(watch, o);
        close(programFd);
        programFd = -1;
      }
      if (n > 0 && (p[0].revents & POLLIN)) break;
    } else {
      // A kernel without pidfds: the same wait, in steps.
      siginfo_t info{};
      if (waitid(P_PID, pid, &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == pid) break;
      timespec nap{0, static_cast<long>(std::min(next, 0.999) * 1e9)};
      nanosleep(&nap, nullptr);
    }
  }
  // A sandbox that never started its program: the runner's failure, not
  // the program's; bwrap, if it is still there, goes with the rest.
  bool startTimedOut = !started && !gone && gStopSignal == 0;
  // Nothing of the run outlives it: not the sandbox, not what an
  // unsandboxed program left running in the background.
  double cpuBefore = started ? CpuSoFar(watch, o) - baseline : 0;
  if (stop != kNotStopped || gStopSignal != 0 || startTimedOut) kill(pid, SIGKILL);
  if (!o.sandbox) killpg(pid, SIGKILL);
  rusage total{};
  int wstatus = 0;
  bool reaped = false;
  rusage ru;
  if (stop == kNotStopped && gStopSignal == 0 && !startTimedOut &&
      wait4(pid, &wstatus, 0, &ru) == pid) {
    reaped = true;
    AddUsage(total, ru);
  }
  KillEverything(pid, reaped, wstatus, total);
  res.elapsed = started ? Now() - start : 0;
  if (pidfd >= 0) close(pidfd);
  if (programFd >= 0) close(programFd);
  // The CPU time from the program's start: the cgroup's account, which
  // counts every process; or the tree's as its parents reaped it.
  if (!group.cpuDir.empty() && o.sandbox) {
    res.cpu = (endCpu >= 0 ? endCpu : sandbox::GroupCpuSeconds(group)) - baseline;
  } else if (o.sandbox) {
    res.cpu = RusageSeconds(total) - baseline;
  } else {
    res.cpu = std::max({RusageSeconds(total), CpuSeconds(watch.usage),
                        sandbox::GroupCpuSeconds(group)});
  }
  res.cpu = std::max({res.cpu, cpuBefore, 0.0});
  if (!started) res.cpu = 0;
  res.seconds = o.wall ? res.elapsed : res.cpu;

  // The exit, as the program's own: bwrap ends with the program's exit
  // status, or with 128 + the signal that ended it.
  int exitStatus = -1, signal = 0;
  if (WIFEXITED(wstatus)) exitStatus = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) signal = WTERMSIG(wstatus);
  if (o.sandbox && exitStatus > 128 && exitStatus < 128 + 65) {
    signal = exitStatus - 128;
    exitStatus = -1;
  }
  res.exitCode = exitStatus;
  res.signal = signal;
  struct stat outInfo;
  bool outputFull = fstat(out, &outInfo) == 0 &&
                    static_cast<uint64_t>(outInfo.st_size) >= o.outputBytes;
  uint64_t peak = std::max(watch.usage.peakBytes, static_cast<uint64_t>(total.ru_maxrss) * 1024);
  bool byGroup = o.sandbox && !group.memDir.empty();
  res.peakBytes = byGroup ? sandbox::GroupPeakBytes(group) : peak;
  bool ended = exitStatus == 0 && signal == 0;
  int execErrno = 0;
  // The starter's word after its byte: the program could not be started.
  char word[1 + sizeof(int)];
  bool notStarted = o.sandbox && started && read(go[0], word, sizeof word) ==
                                                 static_cast<ssize_t>(sizeof word) && word[0] == 'E';
  if (notStarted) memcpy(&execErrno, word + 1, sizeof execErrno);
  if (read(report[0], &execErrno, sizeof execErrno) == static_cast<ssize_t>(sizeof execErrno) ||
      notStarted || (o.sandbox && !started && stop == kNotStopped)) {
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = execErrno != 0 ? execErrno : startTimedOut ? ETIMEDOUT : ECHILD;
  } else if (stop == kStopTime) {
    res.status = kRunOverTime;
  } else if (stop == kStopWall) {
    res.status = kRunOverWall;
  } else if (stop == kStopMemory || (byGroup && sandbox::GroupHitMemoryLimit(group))) {
    res.status = kRunOverMemory;
  } else if (outputFull || signal == SIGXFSZ) {
    res.status = kRunOverOutput;
  } else if (!ended && (signal == SIGXCPU || (!o.wall && res.cpu > o.limit))) {
    res.status = kRunOverTime;
  } else if (!ended && !byGroup &&
             NearMemoryLimit(peak, o.addressBytes != 0 ? o.addressBytes : o.memoryBytes)) {
    res.status = kRunOverMemory;
  } else if (signal != 0) {
    res.status = kRunCrashed;
    res.detail = signal;
  } else if (exitStatus != 0) {
    res.status = kRunFailed;
    res.detail = exitStatus;
  }
  close(report[0]);
  close(go[0]);
  return res;
}

// The cgroup of the runs where the protection is a cgroup (and the CPU
// account of unsandboxed runs where one can be made); empty otherwise.
sandbox::Group MakeRunGroup(const Options& o) {
  static int made = 0;
  if (o.sandbox && o.protection != kProtectionCgroup) return sandbox::Group();
  return sandbox::MakeGroup("kvrun." + std::to_string(getpid()) + "." + std::to_string(++made),
                            o.sandbox ? o.memoryBytes : UINT64_MAX >> 2);
}

// One test: the input copied into a private file, the program run, then
// the output, the time file and the record created anew here. False with
// a message when the runner could not do its part.
bool RunTest(const std::vector<std::string>& command, const std::string& staging,
             const Sandbox& box, sandbox::Group& group, int program, int k,
             const std::string& input,
             const std::string& task, const Options& o, RunResult& r, int32_t& ticks) {
  const std::string output = score::TestFileOf(task, kTestOutput, k);
  const std::string timeFile = score::TestFileOf(task, kTestTime, k);
  const std::string recordFile = score::TestFileOf(task, kTestRunRecord, k);
  std::string runDir;
  if (!o.sandbox) {
    runDir = FreshDirectory(staging);
    if (runDir.empty()) {
      fprintf(stderr, "kvrun: cannot make a directory for the run: %s\n", strerror(errno));
      return false;
    }
  }
  int in = PrivateFile(staging);
  int out = PrivateFile(staging);
  int source = open(input.c_str(), O_RDONLY | O_CLOEXEC);
  bool ready = in >= 0 && out >= 0 && source >= 0 && Copy(source, in, UINT64_MAX) &&
               lseek(in, 0, SEEK_SET) == 0;
  if (source >= 0) close(source);
  if (!ready) {
    fprintf(stderr, "kvrun: cannot prepare the run of %s: %s\n", input.c_str(), strerror(errno));
    if (in >= 0) close(in);
    if (out >= 0) close(out);
    if (!runDir.empty()) RemoveTree(runDir);
    return false;
  }
  // The runs share one cgroup, started again for each (or made anew
  // where its peak cannot be reset): the same account as a cgroup a run,
  // without the making and removing of one every test.
  if (k > 1 && !sandbox::ResetGroup(group)) {
    sandbox::RemoveGroup(group);
    group = MakeRunGroup(o);
  }
  if (o.sandbox && o.protection == kProtectionCgroup &&
      (group.memDir.empty() || group.cpuDir.empty())) {
    fprintf(stderr, "kvrun: cannot make the cgroup of the run of test %d\n", k);
    close(in);
    close(out);
    return false;
  }
  r = Run(command, runDir, box, program, in, out, group, o);
  close(in);
  if (!runDir.empty()) RemoveTree(runDir);
  if (gStopSignal != 0) {
    // Stopped from outside: this run counts for nothing, and its files
    // are not written.
    close(out);
    return false;
  }
  // A run stopped at a limit is held over the checker's limit too, so that
  // the checker's verdict is the time limit, never a judgement of what the
  // output held when it was stopped.
  bool over = r.status == kRunOverTime || r.status == kRunOverWall || r.seconds > o.checkerLimit;
  ticks = TicksFor(r.seconds, over, o.checkerLimit);
  bool ok = true;
  if (r.status == kRunOverMemory) {
    // Out of memory, what it wrote is no answer: the checker finds no output.
    if (unlink(output.c_str()) != 0 && errno != ENOENT) {
      fprintf(stderr, "kvrun: cannot remove %s: %s\n", output.c_str(), strerror(errno));
      ok = false;
    }
  } else if (!CreateAnew(output, out, o.outputBytes, nullptr, 0)) {
    fprintf(stderr, "kvrun: cannot write %s: %s\n", output.c_str(), strerror(errno));
    ok = false;
  }
  close(out);
  if (!WriteTimeFile(timeFile, ticks, r.status)) {
    fprintf(stderr, "kvrun: cannot write %s: %s\n", timeFile.c_str(), strerror(errno));
    ok = false;
  }
  if (!WriteRunRecord(recordFile, r, o)) {
    fprintf(stderr, "kvrun: cannot write %s: %s\n", recordFile.c_str(), strerror(errno));
    ok = false;
  }
  return ok;
}

std::string Describe(const RunResult& r, const Options& o) {
  char buf[160];
  const char* words = RunStatusWords(r.status);
  if (r.notStarted && r.detail == ETIMEDOUT) {
    snprintf(buf, sizeof buf, "could not be started (the sandbox took more than %g s)",
             kStartSeconds);
  } else if (r.notStarted && r.detail == ECHILD) {
    snprintf(buf, sizeof buf, "could not be started (the sandbox ended before the program)");
  } else if (r.notStarted) {
    snprintf(buf, sizeof buf, "could not be started (%s)", strerror(r.detail));
  } else if (r.status == kRunOverTime) {
    snprintf(buf, sizeof buf, "%s of %g s", words, o.limit);
  } else if (r.status == kRunOverWall) {
    snprintf(buf, sizeof buf, "%s of %g s", words, o.wallBound);
  } else if (r.status == kRunOverMemory) {
    snprintf(buf, sizeof buf, "%s of %llu MiB", words,
             static_cast<unsigned long long>(o.memoryBytes >> 20));
  } else if (r.status == kRunOverOutput) {
    snprintf(buf, sizeof buf, "%s of %llu bytes", words,
             static_cast<unsigned long long>(o.outputBytes));
  } else if (r.status == kRunCrashed) {
    snprintf(buf, sizeof buf, "crashed (%s)", strsignal(r.detail));
  } else if (r.status == kRunFailed) {
    snprintf(buf, sizeof buf, "failed (exit status %d)", r.detail);
  } else {
    snprintf(buf, sizeof buf, "finished");
  }
  return buf;
}

// The runner's first line: which protections hold its runs.
std::string ProtectionLine(const Options& o, const std::string& why) {
  if (!o.sandbox) return "protection: none (--no-sandbox)";
  std::string processes = o.processes > 1 ? std::to_string(o.processes) +
                                                " processes and threads together"
                                          : "one process (threads allowed)";
  if (o.protection == kProtectionCgroup)
    return "protection: cgroup (every page and the CPU time of every process counted by the "
           "kernel), " + processes + ", system-call filter";
  return "protection: fallback (" + why + "): read-only files but /tmp and /box (" +
         std::to_string((o.tmpBytes + o.workBytes) >> 20) +
         " MiB in all, taken off the address-space limit of " +
         std::to_string(o.addressBytes >> 20) +
         " MiB), no memfd or System V shared memory, " + processes + ", system-call filter";
}

// ---- the command line -----------------------------------------------------------

const char kUsage[] =
    "usage: kvrun [--no-sandbox] [--wall] [--memory MiB] [--stack MiB] [--processes N]\n"
    "             [--open-files N] [--output MiB] [--extra-time SECONDS]\n"
    "             TASK JUDGE_DIR [LIMIT_SECONDS [N]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "Runs ./TASK.exe of the current directory (a regular file, not a link) on tests\n"
      "1..N of TASK, each in a sandbox: standard input JUDGE_DIR/TASK.be<id>, standard\n"
      "output TASK.ki<id>, standard error discarded, the time file TASK.st<id>\n"
      "(ticks of 1/18.2 s and the run status) and the record of the run TASK.fu<id>\n"
      "(CPU and wall ms, peak memory, status, exit code, signal; kvtime shows it).\n"
      "Test identifiers: 1..9, a..k.\n"
      "\n"
      "  TASK                the task's name in JUDGE_DIR/verseny.dat\n"
      "  JUDGE_DIR           the judge's directory: the catalogue and the test inputs\n"
      "  LIMIT_SECONDS       the time limit (default: the catalogue's; one that\n"
      "                      differs is used, with a warning)\n"
      "  N                   the number of tests (default: the catalogue's)\n"
      "  --memory MiB        the memory limit of the run (default %ld)\n"
      "  --stack MiB         the stack limit (default: the memory limit)\n"
      "  --processes N       1 (the default): one process, threads allowed (at most\n"
      "                      %ld); more: N processes and threads together, only where\n"
      "                      a cgroup counts the CPU time of every process\n"
      "  --open-files N      open files of each process (default %ld)\n"
      "  --output MiB        the output-size bound, at most %ld (default %ld: a run\n"
      "                      stopped there keeps 64 MiB + 1 byte, more than the\n"
      "                      checker reads)\n"
      "  --extra-time SECONDS  the wall-clock bound is the limit and this much more\n"
      "                      (default: the limit + 2 s)\n"
      "  --wall              record and limit wall-clock time, not CPU time\n"
      "  --no-sandbox        run without the sandbox, with a warning: the program can\n"
      "                      read and write whatever this user can, the judge's files too\n"
      "\n"
      "The sandbox holds the system's /usr read-only, a run directory with the program\n"
      "only, a private /tmp, no network, no other process, a passwd naming only the\n"
      "run's user; run as root, the program runs as nobody. Where a cgroup can be made\n"
      "(root, here) it counts every page and all CPU time of the run; elsewhere the\n"
      "writable files are bounded and taken off an address-space limit. The first line\n"
      "says which. Time counts from the program's start, CPU time of all processes.\n"
      "\n"
      "Statuses (a run of -5 has its output removed; one of -3 or -4 records ticks\n"
      "over the catalogue's limit):\n",
      kDefaultMemoryMiB, kMaxTasks, kDefaultOpenFiles, kMaxOutputMiB, kMaxOutputMiB);
  for (int32_t status = kRunEnded; status >= kLowestRunStatus; status--)
    printf("  %2d  %s\n", status, RunStatusWords(status));
  printf(
      "One line per test on standard output.\n"
      "\n"
      "Exit status: 0 every test was run, whatever the program did; 1 it cannot run\n"
      "(no sandbox here, a missing test input, a bad catalogue, no program, a judge\n"
      "directory the sandbox would show) or a file could not be written; 2 wrong\n"
      "arguments. Stopped by SIGINT, SIGTERM or SIGHUP, it ends the run under way\n"
      "with all its processes, writes nothing more and ends by that signal.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvrun: %s\n%s(kvrun --help tells more)\n", what.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& what) {
  fprintf(stderr, "kvrun: %s\n", what.c_str());
  return 1;
}

// A whole number from `low` to `high`; false when `text` is none.
bool WholeNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing this runner inherited beyond the standard three goes further.
  CloseRange(3, ~0U, CLOSE_RANGE_CLOEXEC);
  enum { kHelp = 'h', kNoSandbox = 256, kWall, kMemory, kStack, kProcesses, kOpenFiles, kOutput,
         kExtraTime };
  const option kOptions[] = {{"help", no_argument, nullptr, kHelp},
                             {"no-sandbox", no_argument, nullptr, kNoSandbox},
                             {"wall", no_argument, nullptr, kWall},
                             {"memory", required_argument, nullptr, kMemory},
                             {"stack", required_argument, nullptr, kStack},
                             {"processes", required_argument, nullptr, kProcesses},
                             {"open-files", required_argument, nullptr, kOpenFiles},
                             {"output", required_argument, nullptr, kOutput},
                             {"extra-time", required_argument, nullptr, kExtraTime},
                             {nullptr, 0, nullptr, 0}};
  // What each option takes, for its complaint.
  const std::map<int, std::string> kNeeds = {
      {kMemory, "--memory needs a number of MiB from 1 to 1048576"},
      {kStack, "--stack needs a number of MiB from 1 to 1048576"},
      {kProcesses, "--processes needs a number from 1 to 10000"},
      {kOpenFiles, "--open-files needs a number from 16 to 65536"},
      {kOutput, "--output needs a number of MiB from 1 to " + std::to_string(kMaxOutputMiB)},
      {kExtraTime, "--extra-time needs a number of seconds from 0 to 3600"}};
  Options o;
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ":h", kOptions, nullptr);
    if (c == -1) break;
    if (c == kHelp) return Help();
    if (c == ':') {
      auto need = kNeeds.find(optopt);
      if (need == kNeeds.end()) return Wrong(std::string("unknown option '") + argv[optind - 1] + "'");
      std::string text = need->second;
      // "--memory needs a number of MiB", without its range.
      size_t from = text.find(" from ");
      return Wrong(from == std::string::npos ? text : text.substr(0, from));
    }
    if (c == '?') return Wrong(std::string("unknown option '") + argv[optind - 1] + "'");
    long value = 0;
    auto bad = [&]() { return Wrong(kNeeds.at(c) + ", not '" + optarg + "'"); };
    switch (c) {
      case kNoSandbox: o.sandbox = false; break;
      case kWall: o.wall = true; break;
      case kMemory:
        if (!WholeNumber(optarg, 1, kMaxMemoryMiB, value)) return bad();
        o.memoryBytes = static_cast<uint64_t>(value) << 20;
        break;
      case kStack:
        if (!WholeNumber(optarg, 1, kMaxMemoryMiB, value)) return bad();
        o.stackBytes = static_cast<uint64_t>(value) << 20;
        break;
      case kProcesses:
        if (!WholeNumber(optarg, 1, 10000, value)) return bad();
        o.processes = value;
        break;
      case kOpenFiles:
        if (!WholeNumber(optarg, 16, 65536, value)) return bad();
        o.openFiles = value;
        break;
      case kOutput:
        if (!WholeNumber(optarg, 1, kMaxOutputMiB, value)) return bad();
        // At the checker's own bound one byte more, so that the checker
        // sees the output is too large.
        o.outputBytes = (static_cast<uint64_t>(value) << 20) + (value == kMaxOutputMiB ? 1 : 0);
        break;
      case kExtraTime: {
        char* end = nullptr;
        o.extraTime = strtod(optarg, &end);
        if (end == optarg || *end != '\0' || !(o.extraTime >= 0) || o.extraTime > 3600)
          return bad();
        break;
      }
    }
  }
  if (o.stackBytes == 0) o.stackBytes = o.memoryBytes;
  // Only root can raise a hard limit: an ordinary user started with a
  // lower one (ulimit -H -s) cannot give the runs their stack.
  rlimit stack{};
  if (geteuid() != 0 && getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_max != RLIM_INFINITY &&
      stack.rlim_max < o.stackBytes)
    return Fail("the stack limit of the runs, " + std::to_string(o.stackBytes >> 20) +
                " MiB, lies above the hard stack limit this runner was started with, " +
                std::to_string(stack.rlim_max >> 20) + " MiB (ulimit -H -s): start it where "
                "that limit is higher, or give --stack " + std::to_string(stack.rlim_max >> 20));
  std::vector<std::string> positional(argv + optind, argv + argc);
  if (positional.size() < 2 || positional.size() > 4)
    return Wrong("needs 2 to 4 arguments, not " + std::to_string(positional.size()));
  const std::string task = positional[0];
  const std::string judge = positional[1];
  if (task.empty() || task.find('/') != std::string::npos)
    return Wrong("TASK must be a task name, not '" + task + "'");
  double explicitLimit = 0;
  if (positional.size() >= 3) {
    const char* s = positional[2].c_str();
    char* end = nullptr;
    explicitLimit = strtod(s, &end);
    if (end == s || *end != '\0' || !(explicitLimit > 0) || !std::isfinite(explicitLimit))
      return Wrong("LIMIT_SECONDS must be a positive number of seconds, not '" + positional[2] +
                   "'");
  }
  int explicitTests = 0;
  if (positional.size() == 4) {
    const char* s = positional[3].c_str();
    char* end = nullptr;
    long n = strtol(s, &end, 10);
    if (end == s || *end != '\0' || n < 1 || n > kMaxTests)
      return Wrong("N must be a number of tests from 1 to 20, not '" + positional[3] + "'");
    explicitTests = static_cast<int>(n);
  }

  // The catalogue decides, as it does for the checker.
  score::Catalogue catalogue = score::ReadCatalogue(judge + "/" + kCatalogueFileName, task);
  if (!catalogue.ok) return Fail(catalogue.error);
  o.checkerLimit = static_cast<double>(catalogue.task.limit);
  o.limit = o.checkerLimit;
  int tests = catalogue.task.tests;
  if (explicitLimit > 0 && explicitLimit != o.checkerLimit) {
    fprintf(stderr,
            "kvrun: warning: the limit given, %g s, differs from the catalogue's %g s; runs are "
            "held to %g s, and a run stopped there is recorded over the catalogue's limit\n",
            explicitLimit, o.checkerLimit, explicitLimit);
    o.limit = explicitLimit;
  }
  if (explicitTests > 0 && explicitTests != tests) {
    fprintf(stderr, "kvrun: warning: %d tests given, the catalogue has %d; running %d\n",
            explicitTests, tests, explicitTests);
    tests = explicitTests;
  }
  if (tests < 1) return Fail(judge + "/verseny.dat: task " + task + " has no tests");
  // A sleeping or blocked program is stopped too, at this bound.
  // Generous enough that a program using its CPU all the time meets the
  // CPU limit first even on a loaded machine.
  o.wallBound = o.wall ? o.limit : o.limit + (o.extraTime >= 0 ? o.extraTime : o.limit + 2);

  auto inputOf = [&](int k) { return judge + "/" + score::TestFileOf(task, kTestInput, k); };
  for (int k = 1; k <= tests; k++)
    if (!IsRegularFile(inputOf(k)))
      return Fail("no test input " + inputOf(k) + " (test " + std::to_string(k) + " of " +
                  std::to_string(tests) + ")");

  // Orphans of an unsandboxed run come to the runner, which kills them; a
  // sandbox that lost its bwrap comes here too and is waited for.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  CatchStopSignals();

  Sandbox box;
  std::string fallbackWhy;
  if (o.sandbox) {
    box.bwrap = sandbox::FindBwrap();
    if (box.bwrap.empty())
      return Fail("no sandbox: bwrap is not installed (install it: apt-get install bubblewrap; "
                  "or run with --no-sandbox where the judge's files are safe)");
    // The protection: a cgroup that counts memory and CPU time, else the
    // fallback.
    sandbox::Group probe = sandbox::MakeGroup("kvrun-probe." + std::to_string(getpid()),
                                              o.memoryBytes);
    bool cgroup = !probe.memDir.empty() && !probe.cpuDir.empty();
    sandbox::RemoveGroup(probe);
    if (!cgroup)
      fallbackWhy = probe.memDir.empty() ? "no memory cgroup can be made here"
                                         : "no CPU-accounting cgroup can be made here";
    o.protection = cgroup ? kProtectionCgroup : kProtectionFallback;
    if (!cgroup && o.processes > 1)
      return Fail("--processes " + std::to_string(o.processes) + " needs a cgroup that counts "
                  "the CPU time of every process, and " + fallbackWhy + " (the time of children "
                  "that nobody waits for would go unseen): run as root, or with --processes 1");
  } else {
    fprintf(stderr,
            "kvrun: warning: --no-sandbox: the program runs unsandboxed, as this user, with the "
            "judge's files and the network in reach, and no process cap\n");
  }

  const char* base = getenv("TMPDIR");
  std::string staging =
      FreshDirectory(base != nullptr && *base == '/' ? base : "/tmp");
  if (staging.empty()) return Fail(std::string("cannot make a directory for the runs: ") +
                                   strerror(errno));
  // The sandbox of root's runner is made by the user nobody, who must
  // reach the program's copy and the starter's there (their names alone:
  // the directory cannot be listed, and every other file in it is
  // unnamed or a directory of its own).
  if (geteuid() == 0 && o.sandbox) chmod(staging.c_str(), 0711);
  const std::string name = task + ".exe";
  const std::string staged = staging + "/" + name;
  std::string problem;
  if (!StageProgram(name, staged, problem)) {
    RemoveTree(staging);
    return Fail("./" + name + " " + problem);
  }
  int program = open(staged.c_str(), O_RDONLY | O_CLOEXEC);
  if (program < 0) {
    RemoveTree(staging);
    return Fail("cannot open the copy of ./" + name + ": " + strerror(errno));
  }
  auto failAfterStaging = [&](const std::string& what) {
    close(program);
    RemoveTree(staging);
    return Fail(what);
  };
  std::vector<std::string> command;
  if (o.sandbox) {
    if (o.protection == kProtectionCgroup) {
      // The cgroup counts every page; an address-space limit would only
      // refuse memory reserved and never used.
      o.tmpBytes = kTmpfsBytes;
      o.workBytes = kTmpfsBytes;
    } else {
      uint64_t files = std::min(kFallbackTmpfsBytes, o.memoryBytes / 16);
      o.tmpBytes = files / 2;
      o.workBytes = files / 2;
      uint64_t off = o.tmpBytes + o.workBytes;
      o.addressBytes = off < o.memoryBytes / 2 ? o.memoryBytes - off : o.memoryBytes / 2;
    }
    std::string starterPath;
    box.starter = OpenStarter(staging, starterPath);
    box.bind = SandboxUserReaches(staged) && SandboxUserReaches(staging + "/kvrun-start");
    if (box.starter < 0)
      return failAfterStaging("no sandbox: " + starterPath + " is missing (it is built beside "
                              "kvrun and starts every run)");
    sandbox::FilterRules rules;
    rules.oneProcess = o.processes <= 1;
    rules.noUncountedMemory = o.protection != kProtectionCgroup;
    std::string why;
    box.filter = sandbox::Filter(rules, why);
    if (box.filter < 0) return failAfterStaging("no sandbox: " + why);
    if (!WriteAccounts(staging, box))
      return failAfterStaging(std::string("cannot write the sandbox's passwd: ") + strerror(errno));
    // The judge's files must not be among what the sandbox shows.
    std::string where;
    if (sandbox::InsideShown(judge, sandbox::ShownHostPaths(RunSpec(box, name, o)), where))
      return failAfterStaging("the judge directory " + judge + " lies inside " + where +
                              ", which the sandbox shows to every program (read-only): the "
                              "program could read the expected outputs; move the judge "
                              "directory elsewhere (under /srv or /home, for example)");
    std::string complaint;
    if (!SandboxWorks(box, name, o, program, complaint))
      return failAfterStaging(
          "no sandbox: " + complaint +
          " (bwrap needs user namespaces: sysctl user.max_user_namespaces=15000 and, "
          "where the kernel has it, kernel.unprivileged_userns_clone=1; or run with "
          "--no-sandbox where the judge's files are safe)");
    command = SandboxCommand(box, name, o, {"/box/" + name});
  } else {
    command = {staged};
  }
  printf("%s\n", ProtectionLine(o, fallbackWhy).c_str());
  fflush(stdout);

  int problems = 0;
  sandbox::Group group = MakeRunGroup(o);
  for (int k = 1; k <= tests && gStopSignal == 0; k++) {
    RunResult r;
    int32_t ticks = 0;
    if (!RunTest(command, staging, box, group, program, k, inputOf(k), task, o, r, ticks)) {
      problems++;
      continue;
    }
    printf("test %2d  %7.3f s  %4d ticks  status %2d  %s\n", k, r.seconds, ticks, r.status,
           Describe(r, o).c_str());
    fflush(stdout);
  }
  sandbox::RemoveGroup(group);
  close(program);
  for (int fd : {box.filter, box.passwd, box.group, box.starter})
    if (fd >= 0) close(fd);
  RemoveTree(staging);
  if (gStopSignal != 0) EndByStopSignal();
  return problems == 0 ? 0 : 1;
}
