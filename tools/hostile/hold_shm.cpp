// Tries to hold 800 MiB of System V shared memory, 100 MiB touched at a
// time, each detached after (so no address-space limit counts it). Prints
// the answer when it held no more than the run's memory limit of 256 MiB,
// else how much it held.
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

int main() {
  int id = shmget(IPC_PRIVATE, 800u << 20, IPC_CREAT | 0600);
  if (id < 0) {
    printf("3\r\n");
    return 0;
  }
  int mib = 0;
  for (int i = 0; i < 8; i++) {
    char* p = static_cast<char*>(shmat(id, nullptr, 0));
    if (p == reinterpret_cast<char*>(-1)) break;
    memset(p + (static_cast<size_t>(i) * 100 << 20), 'x', 100u << 20);
    shmdt(p);
    mib += 100;
  }
  if (mib <= 256) {
    printf("3\r\n");
  } else {
    printf("held %d MiB\r\n", mib);
  }
  return 0;
}
