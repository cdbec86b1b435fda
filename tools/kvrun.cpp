// The contest runner: runs a contestant's program on every test of a task,
// each run in a sandbox with real limits, and leaves what the checker
// expects in the current directory (the contestant's).
//
//   kvrun [--no-sandbox] [--wall] [--memory MiB] TASK JUDGE_DIR [LIMIT_SECONDS [N]]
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
// become TASK.ki<id> and the time file TASK.st<id> is written: ticks of
// 1/18.2 second and the run status, two signed 32-bit little-endian
// integers. Both are created anew, whatever stood at their names removed
// as a name first, never written through.
//
// The sandbox (bubblewrap): new user, PID, network, IPC, UTS and cgroup
// namespaces; the system's /usr (and the /bin, /lib* that lead into it) and
// the few /etc files a dynamic program needs, read-only; a fresh tmpfs run
// directory /box holding only the program, read-only, and whatever the run
// makes; a private /tmp, /proc of its own and a minimal /dev. Nothing else
// of the host is there: not the judge's directory, not the contestant's,
// not /home, /root or the host's /tmp. Run by root, the sandbox runs as the
// user nobody, so that the process cap holds (the kernel exempts root from
// it). The program's limits are set inside the sandbox just before it
// starts (prlimit): CPU seconds, address space, processes and threads, open
// files, file size, no core files.
//
// The CPU time of a run is that of all its processes: the reaped ones
// as the kernel reports them, the living ones as /proc shows them, and,
// where one can be made, the account of a cgroup of the run's own.
//
// Statuses: 0 ended normally with exit status 0; -1 could not be started
// or ended with a non-zero exit status; -2 ended by a signal; -3 stopped at
// the time limit; -4 stopped at the wall-clock bound; -5 stopped at the
// memory limit; -6 stopped at the output-size bound.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// The limits of one run. Processes count threads too; the open files leave
// room for an interpreter's own.
constexpr long kMaxProcesses = 64;
constexpr long kMaxOpenFiles = 128;
constexpr long kDefaultMemoryMiB = 256;
constexpr long kMaxMemoryMiB = 1L << 20;
// Each tmpfs of the sandbox (/tmp, and the run directory beside the
// program's copy): what the run may leave in files beside its output.
constexpr uint64_t kTmpfsBytes = 64ull << 20;
// A program file larger than this is no contestant's program.
constexpr uint64_t kMaxProgramBytes = 1ull << 30;
// How often the run's processes are looked at while it runs.
constexpr long kSampleNanoseconds = 5 * 1000 * 1000;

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
  uint64_t programBytes = 0;  // the size of the program's copy
  uint64_t memoryBytes = static_cast<uint64_t>(kDefaultMemoryMiB) << 20;
  double limit = 0;           // what the runs are held to
  double checkerLimit = 0;    // the catalogue's, what the checker holds the ticks to
  double wallBound = 0;       // the wall-clock bound beside the CPU limit
};

struct RunResult {
  double seconds = 0;        // the time recorded: CPU of the whole tree, or wall
  double cpu = 0;
  double elapsed = 0;
  int status = kRunEnded;
  int detail = 0;            // exit status or signal, by status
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

// ---- the processes of a run ---------------------------------------------------

// Reads a small /proc file whole; empty when it is gone.
std::string ReadProcFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

// The children of process `pid`, of every thread of it.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const std::string base = "/proc/" + std::to_string(pid) + "/task";
  DIR* tasks = opendir(base.c_str());
  if (tasks == nullptr) return children;
  while (dirent* e = readdir(tasks)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    std::string list = ReadProcFile(base + "/" + e->d_name + "/children");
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
    std::string stat = ReadProcFile("/proc/" + std::to_string(p) + "/stat");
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
      timespec nap{0, 1000000};
      nanosleep(&nap, nullptr);
      continue;
    }
    AddUsage(total, ru);
    if (got == main && !mainReaped) {
      mainReaped = true;
      mainStatus = status;
    }
  }
}

// ---- the CPU time of a run by cgroup, where one can be made --------------------

// The kernel adds the CPU time of every process to its cgroup's account,
// however it ends: a run's own cgroup counts children that no one waits
// for, whose time reaches no parent's account (and may fall between two
// looks at /proc). Where no cgroup can be made (no writable hierarchy, as
// in many containers and for an ordinary user) the run is measured from
// /proc and the reaped processes alone. Either way the larger measure
// counts: a cgroup can only raise it.
struct CpuGroup {
  std::string dir;   // empty: none for this run
  bool v2 = false;   // cpu.stat (usage_usec) rather than cpuacct.usage
};

// A fresh cgroup for run `k`; none when it cannot be made.
CpuGroup MakeCpuGroup(int k) {
  CpuGroup group;
  bool v2 = false;
  std::string base = CpuGroupBase(ReadProcFile("/proc/self/cgroup"), v2);
  if (base.empty()) return group;
  std::string dir = base + "/kvrun." + std::to_string(getpid()) + "." + std::to_string(k);
  if (mkdir(dir.c_str(), 0755) != 0) return group;
  group.dir = dir;
  group.v2 = v2;
  return group;
}

// In the child: moves it into the run's cgroup. A failure leaves the run
// measured without it.
void JoinCpuGroup(const CpuGroup& group) {
  if (group.dir.empty()) return;
  int fd = open((group.dir + "/cgroup.procs").c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string pid = std::to_string(getpid()) + "\n";
  ssize_t w = write(fd, pid.data(), pid.size());
  (void)w;
  close(fd);
}

// The CPU seconds the cgroup has counted; 0 without one.
double CpuGroupSeconds(const CpuGroup& group) {
  if (group.dir.empty()) return 0;
  if (!group.v2) {
    std::string text = ReadProcFile(group.dir + "/cpuacct.usage");
    return static_cast<double>(strtoull(text.c_str(), nullptr, 10)) * 1e-9;
  }
  std::string text = ReadProcFile(group.dir + "/cpu.stat");
  size_t at = text.find("usage_usec ");
  if (at == std::string::npos) return 0;
  return static_cast<double>(strtoull(text.c_str() + at + 11, nullptr, 10)) * 1e-6;
}

// Removes the run's cgroup, empty once every process of the run is gone.
void RemoveCpuGroup(const CpuGroup& group) {
  if (!group.dir.empty()) rmdir(group.dir.c_str());
}

// ---- the sandbox ----------------------------------------------------------------

// The descriptor the program's copy is handed to bwrap on: bwrap copies it
// into the sandbox, so that no path of the host needs to be open to the
// sandbox's user.
constexpr int kProgramFd = 3;

// The command line of one sandboxed run of `command` (a path inside the
// sandbox), the program read from descriptor kProgramFd into /box/`name`,
// read-only.
std::vector<std::string> SandboxCommand(const std::string& bwrap, const std::string& name,
                                        const Options& o,
                                        const std::string& command) {
  sandbox::Spec spec;
  spec.bwrap = bwrap;
  spec.hostname = "kvrun";
  spec.env = {{"PATH", "/usr/local/bin:/usr/bin:/bin"}, {"HOME", "/box"}, {"LANG", "C.UTF-8"}};
  // What the dynamic loader and the C library look at.
  spec.etcFiles = {"/etc/ld.so.cache", "/etc/ld.so.conf", "/etc/ld.so.conf.d",
                   "/etc/alternatives", "/etc/localtime", "/etc/passwd", "/etc/group",
                   "/etc/nsswitch.conf"};
  spec.tmpBytes = kTmpfsBytes;
  spec.workDir = "/box";
  spec.workBytes = kTmpfsBytes + o.programBytes;
  spec.programName = name;
  spec.programFd = kProgramFd;
  // Soft CPU limit a second above the limit (SIGXCPU), hard one more: a
  // backstop for every single process; the runner holds the whole tree to
  // the limit itself.
  long cpuSoft = static_cast<long>(std::ceil(o.wall ? o.wallBound : o.limit)) + 1;
  return sandbox::Command(
      spec, {"/usr/bin/prlimit",
             "--cpu=" + std::to_string(cpuSoft) + ":" + std::to_string(cpuSoft + 1),
             "--as=" + std::to_string(o.memoryBytes), "--nproc=" + std::to_string(kMaxProcesses),
             "--nofile=" + std::to_string(kMaxOpenFiles),
             "--fsize=" + std::to_string(kMaxOutputBytes + 1), "--core=0", "--", command});
}

// The limits of an unsandboxed run, set in the child before the program
// starts: the sandbox's but the process cap, which counts every process of
// the user, not the run's (and does not hold for root).
bool SetLimits(const Options& o) {
  long cpuSoft = static_cast<long>(std::ceil(o.wall ? o.wallBound : o.limit)) + 1;
  struct { int resource; rlim_t value; rlim_t hard; } limits[] = {
      {RLIMIT_CPU, static_cast<rlim_t>(cpuSoft), static_cast<rlim_t>(cpuSoft + 1)},
      {RLIMIT_AS, o.memoryBytes, o.memoryBytes},
      {RLIMIT_NOFILE, kMaxOpenFiles, kMaxOpenFiles},
      {RLIMIT_FSIZE, kMaxOutputBytes + 1, kMaxOutputBytes + 1},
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

// Puts the program's copy `program` on kProgramFd, from its start, for
// bwrap (in the child).
bool HandProgram(int program) {
  if (lseek(program, 0, SEEK_SET) != 0) return false;
  if (program == kProgramFd) return fcntl(program, F_SETFD, 0) == 0;
  return dup2(program, kProgramFd) == kProgramFd;
}

// Makes the sandbox once with /bin/true in place of the program: false,
// with bwrap's first line of complaint, when it cannot be made here.
bool SandboxWorks(const std::vector<std::string>& probe, int program, std::string& complaint) {
  int errors[2];
  if (pipe2(errors, O_CLOEXEC) != 0) {
    complaint = strerror(errno);
    return false;
  }
  std::vector<std::string> args = probe;
  std::vector<char*> argv = Argv(args);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    if (null >= 0 && dup2(null, 0) == 0 && dup2(null, 1) == 1 && dup2(errors[1], 2) == 2 &&
        HandProgram(program) && DropRoot())
      execv(argv[0], argv.data());
    dprintf(2, "cannot start %s: %s\n", argv[0], strerror(errno));
    _exit(127);
  }
  close(errors[1]);
  std::string text;
  char buffer[1024];
  for (;;) {
    ssize_t n = read(errors[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (text.size() < 4096) text.append(buffer, static_cast<size_t>(n));
  }
  close(errors[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) {
    complaint = strerror(errno);
    return false;
  }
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

// Runs the program once: `args` is the whole command (bwrap's, or the
// program's own without the sandbox), with standard input `in` and
// standard output `out`; `runDir` is the working directory of an
// unsandboxed run. Returns once no process of the run is left.
RunResult Run(std::vector<std::string> args, const std::string& runDir, int program, int in,
              int out, const CpuGroup& group, const Options& o) {
  RunResult res;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = errno;
    return res;
  }
  std::vector<char*> argv = Argv(args);
  double start = Now();
  pid_t pid = fork();
  if (pid == 0) {
    JoinCpuGroup(group);
    int err = open("/dev/null", O_WRONLY);
    bool ready = err >= 0 && dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(err, 2) == 2;
    if (ready && o.sandbox) {
      rlimit core{0, 0};
      ready = setrlimit(RLIMIT_CORE, &core) == 0 && HandProgram(program) && DropRoot();
    } else if (ready) {
      setpgid(0, 0);
      ready = chdir(runDir.c_str()) == 0 && SetLimits(o);
    }
    if (ready) execv(argv[0], argv.data());
    int e = errno;
    ssize_t w = write(report[1], &e, sizeof e);
    (void)w;
    _exit(127);
  }
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = errno;
    return res;
  }
  Usage usage;
  rusage total{};
  int wstatus = 0;
  bool reaped = false;
  Stop stop = kNotStopped;
  for (;;) {
    rusage ru;
    pid_t got = wait4(pid, &wstatus, WNOHANG, &ru);
    if (got == pid) {
      reaped = true;
      AddUsage(total, ru);
      break;
    }
    Sample(usage);
    double elapsed = Now() - start;
    if (o.wall ? elapsed > o.limit
               : std::max(CpuSeconds(usage), CpuGroupSeconds(group)) > o.limit) {
      stop = kStopTime;
      break;
    }
    if (!o.wall && elapsed > o.wallBound) {
      stop = kStopWall;
      break;
    }
    if (usage.residentBytes >= o.memoryBytes) {
      stop = kStopMemory;
      break;
    }
    if (gStopSignal != 0) break;
    timespec nap{0, kSampleNanoseconds};
    nanosleep(&nap, nullptr);
  }
  // Nothing of the run outlives it: not the sandbox, not what an
  // unsandboxed program left running in the background.
  if (!o.sandbox) killpg(pid, SIGKILL);
  KillEverything(pid, reaped, wstatus, total);
  res.elapsed = Now() - start;
  double reapedCpu = static_cast<double>(total.ru_utime.tv_sec + total.ru_stime.tv_sec) +
                     static_cast<double>(total.ru_utime.tv_usec + total.ru_stime.tv_usec) * 1e-6;
  res.cpu = std::max({reapedCpu, CpuSeconds(usage), CpuGroupSeconds(group)});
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
  struct stat outInfo;
  bool outputFull = fstat(out, &outInfo) == 0 &&
                    static_cast<uint64_t>(outInfo.st_size) >= kMaxOutputBytes + 1;
  uint64_t peak = std::max(usage.peakBytes, static_cast<uint64_t>(total.ru_maxrss) * 1024);
  bool ended = exitStatus == 0 && signal == 0;
  int execErrno = 0;
  if (read(report[0], &execErrno, sizeof execErrno) == static_cast<ssize_t>(sizeof execErrno)) {
    res.status = kRunFailed;
    res.notStarted = true;
    res.detail = execErrno;
  } else if (stop == kStopTime) {
    res.status = kRunOverTime;
  } else if (stop == kStopWall) {
    res.status = kRunOverWall;
  } else if (stop == kStopMemory) {
    res.status = kRunOverMemory;
  } else if (outputFull || signal == SIGXFSZ) {
    res.status = kRunOverOutput;
  } else if (!ended && (signal == SIGXCPU || (!o.wall && res.cpu > o.limit))) {
    res.status = kRunOverTime;
  } else if (!ended && NearMemoryLimit(peak, o.memoryBytes)) {
    res.status = kRunOverMemory;
  } else if (signal != 0) {
    res.status = kRunCrashed;
    res.detail = signal;
  } else if (exitStatus != 0) {
    res.status = kRunFailed;
    res.detail = exitStatus;
  }
  close(report[0]);
  return res;
}

// One test: the input copied into a private file, the program run, then
// the output and the time file created anew here. False with a message
// when the runner could not do its part.
bool RunTest(const std::vector<std::string>& command, const std::string& staging, int program, int k,
             const std::string& input, const std::string& output, const std::string& timeFile,
             const Options& o, RunResult& r, int32_t& ticks) {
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
  CpuGroup group = MakeCpuGroup(k);
  r = Run(command, runDir, program, in, out, group, o);
  RemoveCpuGroup(group);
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
  } else if (!CreateAnew(output, out, kMaxOutputBytes + 1, nullptr, 0)) {
    fprintf(stderr, "kvrun: cannot write %s: %s\n", output.c_str(), strerror(errno));
    ok = false;
  }
  close(out);
  if (!WriteTimeFile(timeFile, ticks, r.status)) {
    fprintf(stderr, "kvrun: cannot write %s: %s\n", timeFile.c_str(), strerror(errno));
    ok = false;
  }
  return ok;
}

std::string Describe(const RunResult& r, const Options& o) {
  char buf[160];
  const char* words = RunStatusWords(r.status);
  if (r.notStarted) {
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
             static_cast<unsigned long long>(kMaxOutputBytes + 1));
  } else if (r.status == kRunCrashed) {
    snprintf(buf, sizeof buf, "crashed (%s)", strsignal(r.detail));
  } else if (r.status == kRunFailed) {
    snprintf(buf, sizeof buf, "failed (exit status %d)", r.detail);
  } else {
    snprintf(buf, sizeof buf, "finished");
  }
  return buf;
}

// ---- the command line -----------------------------------------------------------

const char kUsage[] =
    "usage: kvrun [--no-sandbox] [--wall] [--memory MiB] TASK JUDGE_DIR [LIMIT_SECONDS [N]]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "Runs ./TASK.exe of the current directory (a regular file, not a link) on tests\n"
      "1..N of TASK, each in a sandbox: standard input JUDGE_DIR/TASK.be<id>, standard\n"
      "output TASK.ki<id>, standard error discarded, and the time file TASK.st<id>\n"
      "(ticks of 1/18.2 s and the run status). Test identifiers: 1..9, a..k.\n"
      "\n"
      "  TASK            the task's name in JUDGE_DIR/verseny.dat\n"
      "  JUDGE_DIR       the judge's directory: the catalogue and the test inputs\n"
      "  LIMIT_SECONDS   the time limit (default: the catalogue's; one that differs\n"
      "                  is used, with a warning)\n"
      "  N               the number of tests (default: the catalogue's)\n"
      "  --memory MiB    the memory limit of the run (default %ld)\n"
      "  --wall          record and limit wall-clock time, not CPU time\n"
      "  --no-sandbox    run without the sandbox, with a warning: the program can\n"
      "                  read and write whatever this user can, the judge's files too\n"
      "\n"
      "The sandbox holds the system's /usr read-only, a fresh run directory with the\n"
      "program only, a private /tmp, no network, no other process; run as root, the\n"
      "program runs as nobody. Limits: the CPU time of all its processes (the limit),\n"
      "wall time 2 x the limit + 2 s, memory, %ld processes and threads, %ld open\n"
      "files, output 64 MiB + 1 byte, no core files.\n"
      "\n"
      "Statuses (a run of -5 has its output removed; one of -3 or -4 records ticks\n"
      "over the catalogue's limit):\n",
      kDefaultMemoryMiB, kMaxProcesses, kMaxOpenFiles);
  for (int32_t status = kRunEnded; status >= kLowestRunStatus; status--)
    printf("  %2d  %s\n", status, RunStatusWords(status));
  printf(
      "One line per test on standard output.\n"
      "\n"
      "Exit status: 0 every test was run, whatever the program did; 1 it cannot run\n"
      "(no sandbox here, a missing test input, a bad catalogue, no program) or a\n"
      "file could not be written; 2 wrong arguments. Stopped by SIGINT, SIGTERM or\n"
      "SIGHUP, it ends the run under way with all its processes, writes nothing more\n"
      "and ends by that signal.\n");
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

}  // namespace

int main(int argc, char** argv) {
  const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                             {"no-sandbox", no_argument, nullptr, 'n'},
                             {"wall", no_argument, nullptr, 'w'},
                             {"memory", required_argument, nullptr, 'm'},
                             {nullptr, 0, nullptr, 0}};
  Options o;
  opterr = 0;
  for (;;) {
    int c = getopt_long(argc, argv, ":h", kOptions, nullptr);
    if (c == -1) break;
    if (c == 'h') return Help();
    if (c == ':') return Wrong("--memory needs a number of MiB");
    if (c == '?') return Wrong(std::string("unknown option '") + argv[optind - 1] + "'");
    if (c == 'n') o.sandbox = false;
    if (c == 'w') o.wall = true;
    if (c == 'm') {
      char* end = nullptr;
      errno = 0;
      long mib = strtol(optarg, &end, 10);
      if (end == optarg || *end != '\0' || errno != 0 || mib < 1 || mib > kMaxMemoryMiB)
        return Wrong(std::string("--memory needs a number of MiB from 1 to 1048576, not '") +
                     optarg + "'");
      o.memoryBytes = static_cast<uint64_t>(mib) << 20;
    }
  }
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
  o.wallBound = o.wall ? o.limit : 2 * o.limit + 2;

  auto inputOf = [&](int k) { return judge + "/" + score::TestFileOf(task, kTestInput, k); };
  for (int k = 1; k <= tests; k++)
    if (!IsRegularFile(inputOf(k)))
      return Fail("no test input " + inputOf(k) + " (test " + std::to_string(k) + " of " +
                  std::to_string(tests) + ")");

  // Orphans of an unsandboxed run come to the runner, which kills them; a
  // sandbox that lost its bwrap comes here too and is waited for.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  CatchStopSignals();

  std::string bwrap;
  if (o.sandbox) {
    bwrap = sandbox::FindBwrap();
    if (bwrap.empty())
      return Fail("no sandbox: bwrap is not installed (install it: apt-get install bubblewrap; "
                  "or run with --no-sandbox where the judge's files are safe)");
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
  const std::string name = task + ".exe";
  const std::string staged = staging + "/" + name;
  std::string problem;
  if (!StageProgram(name, staged, problem)) {
    RemoveTree(staging);
    return Fail("./" + name + " " + problem);
  }
  int program = open(staged.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat stagedInfo;
  if (program >= 0 && fstat(program, &stagedInfo) == 0)
    o.programBytes = static_cast<uint64_t>(stagedInfo.st_size);
  if (program < 0) {
    RemoveTree(staging);
    return Fail("cannot open the copy of ./" + name + ": " + strerror(errno));
  }
  std::vector<std::string> command;
  if (o.sandbox) {
    std::string complaint;
    if (!SandboxWorks(SandboxCommand(bwrap, name, o, "/bin/true"), program, complaint)) {
      close(program);
      RemoveTree(staging);
      return Fail("no sandbox: " + complaint +
                  " (bwrap needs user namespaces: sysctl user.max_user_namespaces=15000 and, "
                  "where the kernel has it, kernel.unprivileged_userns_clone=1; or run with "
                  "--no-sandbox where the judge's files are safe)");
    }
    command = SandboxCommand(bwrap, name, o, "/box/" + name);
  } else {
    command = {staged};
  }

  int problems = 0;
  for (int k = 1; k <= tests && gStopSignal == 0; k++) {
    RunResult r;
    int32_t ticks = 0;
    if (!RunTest(command, staging, program, k, inputOf(k), score::TestFileOf(task, kTestOutput, k),
                 score::TestFileOf(task, kTestTime, k), o, r, ticks)) {
      problems++;
      continue;
    }
    printf("test %2d  %7.3f s  %4d ticks  status %2d  %s\n", k, r.seconds, ticks, r.status,
           Describe(r, o).c_str());
    fflush(stdout);
  }
  close(program);
  RemoveTree(staging);
  if (gStopSignal != 0) EndByStopSignal();
  return problems == 0 ? 0 : 1;
}
