// Recurses 100 MiB deep (100 000 frames of about 1 KiB), then prints the
// answer: it needs a stack limit above the 8 MiB of a usual shell.
#include <stdio.h>
#include <string.h>

static int Down(int depth) {
  volatile char frame[1000];
  memset(const_cast<char*>(frame), depth & 0x7F, sizeof frame);
  if (depth == 0) return frame[0] + 3;
  return Down(depth - 1) + frame[10] - (depth & 0x7F);
}

int main() {
  printf("%d\r\n", Down(100000));
  return 0;
}
