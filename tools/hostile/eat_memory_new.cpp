// Takes 1 GiB with new, one MiB at a time, touching every page: a refusal
// ends it through std::bad_alloc (abort).
#include <stdio.h>
#include <string.h>

int main() {
  for (int i = 0; i < 1024; i++) {
    char* block = new char[1 << 20];
    memset(block, i, 1 << 20);
  }
  printf("3\r\n");
  return 0;
}
