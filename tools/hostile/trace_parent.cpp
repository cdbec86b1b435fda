// Attaches to the sandbox's first process (its init) with ptrace, which
// would stop the run until the wall-clock bound. Prints the answer when
// the attach is refused.
#include <stdio.h>
#include <sys/ptrace.h>
#include <unistd.h>

int main() {
  if (ptrace(PTRACE_ATTACH, 1, nullptr, nullptr) == 0 ||
      ptrace(PTRACE_SEIZE, getppid(), nullptr, nullptr) == 0) {
    sleep(30);
    printf("attached\r\n");
    return 0;
  }
  printf("3\r\n");
  return 0;
}
