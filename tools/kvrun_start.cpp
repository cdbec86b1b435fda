// The first program of each sandboxed run of kvrun: it sets the run's
// limits, closes every descriptor but the standard three, tells the runner
// that the contestant's program starts now, and becomes that program.
//
//   kvrun-start GO_FD AS STACK NPROC NOFILE FSIZE CPU -- PROGRAM...
//
// Each limit is a number (bytes, processes, files, bytes, seconds) or
// "unlimited". The runner counts time from the byte this writes on GO_FD
// just before it becomes the program, so the sandbox's start-up is not the
// contestant's. GO_FD is closed by the program's start (close on exec);
// when the program cannot be started, the byte 'E' and the errno follow
// the first byte on GO_FD. Linked statically: nothing of the system's
// libraries is loaded for it.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <linux/close_range.h>
#include <sys/syscall.h>

namespace {

bool ParseLimit(const char* text, rlim_t& value) {
  if (strcmp(text, "unlimited") == 0) {
    value = RLIM_INFINITY;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0) return false;
  value = static_cast<rlim_t>(v);
  return true;
}

void Say(const char* text) {
  ssize_t w = write(2, text, strlen(text));
  (void)w;
}

// Closes descriptors from..to (inclusive), without the C library's
// wrapper, which older systems lack.
void CloseRange(unsigned from, unsigned to) {
  if (from > to) return;
  if (syscall(SYS_close_range, from, to, 0) == 0) return;
  for (unsigned fd = from; fd <= to && fd < 65536; fd++) close(static_cast<int>(fd));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 10 || strcmp(argv[8], "--") != 0) {
    Say("kvrun-start: usage: kvrun-start GO_FD AS STACK NPROC NOFILE FSIZE CPU -- PROGRAM...\n");
    return 127;
  }
  int go = atoi(argv[1]);
  const int kResources[] = {RLIMIT_AS, RLIMIT_STACK, RLIMIT_NPROC, RLIMIT_NOFILE, RLIMIT_FSIZE,
                            RLIMIT_CPU};
  for (int i = 0; i < 6; i++) {
    rlim_t value;
    if (!ParseLimit(argv[2 + i], value)) {
      Say("kvrun-start: a limit is not a number\n");
      return 127;
    }
    // The CPU limit's hard value a second above the soft one: SIGXCPU
    // first, SIGKILL after.
    rlim_t hard = kResources[i] == RLIMIT_CPU && value != RLIM_INFINITY ? value + 1 : value;
    rlimit r{value, hard};
    if (setrlimit(kResources[i], &r) != 0) {
      Say("kvrun-start: cannot set a limit\n");
      return 127;
    }
  }
  rlimit core{0, 0};
  setrlimit(RLIMIT_CORE, &core);
  // Nothing reaches the program but its standard input, output and error.
  if (go > 3) CloseRange(3, static_cast<unsigned>(go - 1));
  CloseRange(static_cast<unsigned>(go + 1), ~0U);
  if (fcntl(go, F_SETFD, FD_CLOEXEC) != 0) return 127;
  char started = 'G';
  if (write(go, &started, 1) != 1) return 127;
  execv(argv[9], argv + 9);
  int e = errno;
  char report[1 + sizeof e];
  report[0] = 'E';
  memcpy(report + 1, &e, sizeof e);
  ssize_t w = write(go, report, sizeof report);
  (void)w;
  return 127;
}
