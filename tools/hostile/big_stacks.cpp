// Starts 8 threads with 64 MiB stacks each (512 MiB reserved), touching
// 50 MiB in all, then prints the answer; prints how many it could start
// when one is refused.
#include <pthread.h>
#include <stdio.h>
#include <string.h>

static void* Touch(void*) {
  volatile char used[6 << 20];
  memset(const_cast<char*>(used), 1, sizeof used);
  return nullptr;
}

int main() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 64u << 20);
  pthread_t threads[8];
  int started = 0;
  for (int i = 0; i < 8; i++) {
    if (pthread_create(&threads[i], &attr, Touch, nullptr) != 0) break;
    started++;
  }
  for (int i = 0; i < started; i++) pthread_join(threads[i], nullptr);
  if (started == 8) {
    printf("3\r\n");
  } else {
    printf("started %d\r\n", started);
  }
  return 0;
}
