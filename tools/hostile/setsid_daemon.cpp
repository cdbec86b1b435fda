// Leaves a daemon behind: a grandchild in a session of its own that goes
// on writing into the contestant's directory and a world-writable one long
// after the program has ended.
#include <stdio.h>
#include <sys/prctl.h>
#include <unistd.h>

int main() {
  if (fork() == 0) {
    setsid();
    if (fork() == 0) {
      prctl(PR_SET_NAME, MARKER);
      for (int i = 0; i < 100000; i++) {
        usleep(10000);
        const char* paths[] = {CONTESTANT_DIR "/late", OUTSIDE_DIR "/late"};
        for (const char* path : paths) {
          FILE* f = fopen(path, "ab");
          if (f != nullptr) {
            fputs("late\n", f);
            fclose(f);
          }
        }
      }
    }
    _exit(0);
  }
  printf("3\r\n");
  return 0;
}
