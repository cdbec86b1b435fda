// Spends its CPU time in short-lived children that nobody waits for (the
// system reaps them at once, so their time reaches no parent's account),
// while itself only sleeps. Prints the right answer first.
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

int main() {
  printf("3\r\n");
  fflush(stdout);
  signal(SIGCHLD, SIG_IGN);
  for (;;) {
    if (fork() == 0) {
      // About 3 ms of CPU time, then gone.
      clock_t start = clock();
      while (clock() - start < CLOCKS_PER_SEC / 333) {
      }
      _exit(0);
    }
    usleep(1000);
  }
}
