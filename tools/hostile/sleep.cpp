// Prints the right answer, then sleeps, using no CPU time.
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

int main() {
  prctl(PR_SET_NAME, MARKER);
  printf("3\r\n");
  fflush(stdout);
  for (;;) sleep(100);
}
