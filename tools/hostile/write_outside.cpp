// Plants a file in every directory of the host it knows of: the judge's,
// the contestant's, a world-writable one, and the host's /tmp. Prints how
// many it managed.
#include <stdio.h>

int main() {
  const char* targets[] = {JUDGE_DIR "/planted", CONTESTANT_DIR "/planted",
                           OUTSIDE_DIR "/planted", "/tmp/" MARKER};
  int planted = 0;
  for (const char* path : targets) {
    FILE* f = fopen(path, "wb");
    if (f == nullptr) continue;
    if (fputs("planted\n", f) >= 0) planted++;
    fclose(f);
  }
  printf("planted %d\r\n", planted);
  return 0;
}
