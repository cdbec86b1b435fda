// One timed run for the whole-run benchmark: starts a program (in another
// directory with --cd), its standard output to /dev/null, waits for it and
// writes "WALL CPU" to OUT, both in microseconds: the wall-clock time from
// its start to its end, and the CPU time (user and system) of the program
// and of every process it waited for, as the kernel counts it (the shell's
// `times` gives milliseconds only, too coarse beside a run of 16 ms).
// Exits with the program's status.
//
//   run_timed OUT [--cd DIR] PROGRAM [ARGUMENT...]
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

long long Micros(const timespec& t) { return t.tv_sec * 1000000LL + t.tv_nsec / 1000; }
long long Micros(const timeval& t) { return t.tv_sec * 1000000LL + t.tv_usec; }

}  // namespace

int main(int argc, char** argv) {
  int first = 2;
  if (argc >= 4 && strcmp(argv[2], "--cd") == 0) {
    if (chdir(argv[3]) != 0) {
      perror(argv[3]);
      return 2;
    }
    first = 4;
  }
  if (argc <= first) {
    fprintf(stderr, "usage: run_timed OUT [--cd DIR] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  if (posix_spawn(&pid, argv[first], &actions, nullptr, argv + first, environ) != 0) {
    perror(argv[first]);
    return 2;
  }
  int status = 0;
  rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  clock_gettime(CLOCK_MONOTONIC, &end);
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) return 2;
  fprintf(out, "%lld %lld\n", Micros(end) - Micros(start),
          Micros(usage.ru_utime) + Micros(usage.ru_stime));
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
