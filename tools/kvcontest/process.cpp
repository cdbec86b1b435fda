// kvcontest's children (process.h).
#include "tools/kvcontest/process.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace contest {

namespace {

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

}  // namespace

pid_t Start(const Launch& l, int& output) {
  // Everything the child needs is made before the fork: between the fork
  // and the exec the child allocates nothing, so that the bounds it sets
  // itself last (an address space smaller than what this process holds)
  // cannot fail it before its program starts.
  std::vector<char*> args;
  for (const std::string& a : l.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    int in = open("/dev/null", O_RDONLY);
    int out = l.outputFd >= 0 ? l.outputFd : fds[1];
    if (in < 0 || dup2(in, 0) != 0 || dup2(out, 1) != 1 || dup2(fds[1], 2) != 2) _exit(127);
    if (l.keepFd >= 0 && fcntl(l.keepFd, F_SETFD, 0) != 0) _exit(127);
    if (l.dir >= 0 && fchdir(l.dir) != 0) _exit(127);
    for (const std::string& e : l.env) putenv(const_cast<char*>(e.c_str()));
    rlimit core{0, 0};
    setrlimit(RLIMIT_CORE, &core);
    if (l.cpuSeconds > 0) {
      rlim_t s = static_cast<rlim_t>(l.cpuSeconds) + 1;
      rlimit cpu{s, s};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    if (l.fileBytes > 0) {
      rlimit fsize{l.fileBytes, l.fileBytes};
      setrlimit(RLIMIT_FSIZE, &fsize);
    }
    if (l.memoryBytes > 0) {
      rlimit as{l.memoryBytes, l.memoryBytes};
      setrlimit(RLIMIT_AS, &as);
    }
    execv(args[0], args.data());
    // Said without formatting, which could want memory the bound refuses.
    const char* why = strerror(errno);
    for (const char* part : {"kvcontest: cannot start ", static_cast<const char*>(args[0]), ": ",
                             why, "\n"})
      if (write(2, part, strlen(part)) < 0) break;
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

// With kvcontest the subreaper of everything it starts, a process whose
// parent has ended (a program's setsid child left behind by a runner
// without a sandbox) becomes one of these.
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
    char* closeParen = strrchr(buf, ')');
    char state = 0;
    long ppid = 0;
    if (closeParen == nullptr || sscanf(closeParen + 1, " %c %ld", &state, &ppid) != 2) continue;
    if (ppid == me) found.push_back(static_cast<pid_t>(atol(e->d_name)));
  }
  closedir(proc);
  return found;
}

void CloseInheritedOnExec() {
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) {
    // No /proc: every descriptor a process may have.
    long most = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (most > 0 ? most : 1024); fd++) fcntl(fd, F_SETFD, FD_CLOEXEC);
    return;
  }
  while (dirent* e = readdir(d)) {
    int fd = atoi(e->d_name);
    if (e->d_name[0] >= '0' && e->d_name[0] <= '9' && fd > 2 && fd != dirfd(d))
      fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  closedir(d);
}

std::string WaitText(int status) {
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status ?";
}

double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool CatchStopSignals() {
  if (pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return true;
}

int WakeDescriptor() { return gWake[0]; }
int StopSignal() { return gSignal; }
int StopSignals() { return gSignals; }

}  // namespace contest
