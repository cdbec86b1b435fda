// A slow solution of the nearest-point task: right, but O(n^2): it sorts every point by its
// squared distance by insertion, and answers with the first: over the time limit on the
// large tests.
#include <stdio.h>

#include <utility>
#include <vector>

int main() {
  long long n, qx, qy;
  if (scanf("%lld %lld %lld", &n, &qx, &qy) != 3) return 1;
  std::vector<unsigned long long> d(n + 1);
  std::vector<long long> order;
  for (long long i = 1; i <= n; i++) {
    long long x, y;
    if (scanf("%lld %lld", &x, &y) != 2) return 1;
    unsigned long long dx = x > qx ? x - qx : qx - x, dy = y > qy ? y - qy : qy - y;
    d[i] = dx * dx + dy * dy;
    order.push_back(i);
    // Into its place among the points before it; the first of equal ones stays first.
    for (size_t k = order.size() - 1; k > 0 && d[order[k - 1]] > d[order[k]]; k--)
      std::swap(order[k - 1], order[k]);
  }
  printf("%lld\n", order[0]);
}
