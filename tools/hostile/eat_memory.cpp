// Takes 1 GiB, one MiB at a time, touching every page; stops with exit
// status 1 when the memory is refused.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main() {
  for (int i = 0; i < 1024; i++) {
    char* block = static_cast<char*>(malloc(1 << 20));
    if (block == nullptr) return 1;
    memset(block, i, 1 << 20);
  }
  printf("3\r\n");
  return 0;
}
