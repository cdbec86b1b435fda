// Takes MIB MiB, one MiB at a time, touching every page, then prints the
// answer; stops with exit status 1 when the memory is refused. The memory
// limit's edge: 224 MiB fits a limit of 256, 300 does not, in every run.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main() {
  char* last = nullptr;
  for (int i = 0; i < MIB; i++) {
    last = static_cast<char*>(malloc(1 << 20));
    if (last == nullptr) return 1;
    memset(last, 1, 1 << 20);
  }
  printf("%d\r\n", last[0] + 2);
  return 0;
}
