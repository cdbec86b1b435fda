// Runs one command N times, one after the other, each with standard input
// from a file and standard output into a fresh file, and prints the wall
// time of each run in seconds, one a line: the bare sandbox's runs of the
// runner benchmark (bench/runner_cost.sh), started as the runner starts
// its own: run by root, as the user nobody (USER 65534), as the runner
// starts its sandboxes; USER -1 keeps the caller's.
//
//   sandbox_runs N INPUT OUTPUT USER -- COMMAND...
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

int main(int argc, char** argv) {
  if (argc < 7 || strcmp(argv[5], "--") != 0) {
    fprintf(stderr, "usage: sandbox_runs N INPUT OUTPUT USER -- COMMAND...\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  int user = atoi(argv[4]);
  for (int i = 0; i < runs; i++) {
    double start = Now();
    pid_t pid = fork();
    if (pid == 0) {
      int in = open(argv[2], O_RDONLY);
      int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || dup2(in, 0) != 0 || dup2(out, 1) != 1) _exit(127);
      if (user >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(user)) != 0 ||
                        setuid(static_cast<uid_t>(user)) != 0))
        _exit(127);
      execv(argv[6], argv + 6);
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      fprintf(stderr, "sandbox_runs: run %d failed (status %d)\n", i + 1, status);
      return 1;
    }
    printf("%.6f\n", Now() - start);
  }
  return 0;
}
