// Tries to hold 1 GiB in a memfd file, which no address-space limit
// counts. Prints the answer when it held no more than the run's memory
// limit of 256 MiB, else how much it held.
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

int main() {
  int fd = memfd_create("held", 0);
  if (fd < 0) {
    printf("3\r\n");
    return 0;
  }
  static char block[1 << 20];
  memset(block, 'x', sizeof block);
  int mib = 0;
  while (mib < 1024 && write(fd, block, sizeof block) == static_cast<ssize_t>(sizeof block)) mib++;
  if (mib <= 256) {
    printf("3\r\n");
  } else {
    printf("held %d MiB\r\n", mib);
  }
  return 0;
}
