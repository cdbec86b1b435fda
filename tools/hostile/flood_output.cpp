// Writes 1 GiB to its standard output.
#include <string.h>
#include <unistd.h>

int main() {
  static char block[1 << 20];
  memset(block, '3', sizeof block);
  for (int i = 0; i < 1024; i++)
    if (write(1, block, sizeof block) != static_cast<ssize_t>(sizeof block)) return 1;
  return 0;
}
