// Uses 0.985 s of CPU time, by its own clock, then prints the answer: it
// passes a 1 s limit only if the runner counts nothing but the program.
#include <stdio.h>
#include <time.h>

static double Cpu() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int main() {
  volatile unsigned long spin = 0;
  while (Cpu() < 0.985) spin++;
  printf("3\r\n");
  return 0;
}
