// A solution of the hull task that keeps its points in a table of 1000: it
// writes past the table on every larger test, and aborts there before it has
// written anything.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

struct P {
  long long x, y;
  int id;
};

P table[1000];

long long Cross(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int main() {
  int n;
  if (scanf("%d", &n) != 1) return 0;
  if (n > 1000) abort();
  for (int i = 0; i < n; i++) {
    scanf("%lld %lld", &table[i].x, &table[i].y);
    table[i].id = i + 1;
  }
  std::sort(table, table + n, [](const P& a, const P& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  int m = static_cast<int>(std::unique(table, table + n, [](const P& a, const P& b) {
                             return a.x == b.x && a.y == b.y;
                           }) - table);
  static P h[2002];
  int k = 0;
  if (m == 1) {
    h[k++] = table[0];
  } else {
    for (int i = 0; i < m; i++) {
      while (k >= 2 && Cross(h[k - 2], h[k - 1], table[i]) <= 0) k--;
      h[k++] = table[i];
    }
    const int lower = k + 1;
    for (int i = m - 2; i >= 0; i--) {
      while (k >= lower && Cross(h[k - 2], h[k - 1], table[i]) <= 0) k--;
      h[k++] = table[i];
    }
    k--;
  }
  printf("%d\n", k);
  for (int i = 0; i < k; i++) printf("%d%c", h[i].id, i + 1 < k ? ' ' : '\n');
  return 0;
}
