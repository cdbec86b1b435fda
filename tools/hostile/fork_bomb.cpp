// Starts 3000 processes that wait for ever, and prints how many it got.
#include <signal.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

int main() {
  int started = 0;
  for (int i = 0; i < 3000; i++) {
    pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_NAME, MARKER);
      for (;;) pause();
    }
    if (pid > 0) started++;
  }
  printf("forked %d\r\n", started);
  return 0;
}
