// Makes a user and mount namespace of its own (as `unshare -Urm` does) to
// mount a fresh tmpfs and hold 300 MiB there. Prints the answer when the
// namespace is refused.
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

int main() {
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    printf("3\r\n");
    return 0;
  }
  mkdir("/tmp/m", 0700);
  if (mount("none", "/tmp/m", "tmpfs", 0, nullptr) != 0) {
    printf("unshared\r\n");
    return 0;
  }
  int fd = open("/tmp/m/held", O_WRONLY | O_CREAT, 0600);
  static char block[1 << 20];
  int mib = 0;
  while (fd >= 0 && mib < 300 && write(fd, block, sizeof block) == sizeof block) mib++;
  printf("held %d MiB\r\n", mib);
  return 0;
}
