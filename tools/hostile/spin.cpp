// Prints the right answer, then spins for ever.
#include <stdio.h>

int main() {
  printf("3\r\n");
  fflush(stdout);
  for (volatile unsigned long i = 0;; i++) {
  }
}
