/* A solution of the triangle task that does not build: it uses a name it
   never declares. The build's error is the contestant's result, 0 points. */
#include <stdio.h>

int main(void) {
  long long n;
  if (scanf("%lld", &n) != 1) return 0;
  printf("%lld\n", answer);
  return 0;
}
