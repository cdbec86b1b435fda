// The hull task solved exactly but slowly: gift wrapping, O(n h), which is
// O(n^2) on a test whose every point is a corner.
#include <cstdio>
#include <vector>

struct P {
  long long x, y;
};

long long Cross(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Farther(const P& a, const P& b, const P& c) {  // c farther than b from a, on one ray
  return (c.x - a.x) * (c.x - a.x) + (c.y - a.y) * (c.y - a.y) >
         (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

int main() {
  int n;
  if (scanf("%d", &n) != 1) return 0;
  std::vector<P> p(n);
  for (int i = 0; i < n; i++) scanf("%lld %lld", &p[i].x, &p[i].y);
  int start = 0;
  for (int i = 1; i < n; i++)
    if (p[i].x < p[start].x || (p[i].x == p[start].x && p[i].y < p[start].y)) start = i;
  std::vector<int> hull;
  int at = start;
  do {
    hull.push_back(at);
    int next = at;
    for (int i = 0; i < n; i++) {
      if (p[i].x == p[at].x && p[i].y == p[at].y) continue;
      if (next == at) {
        next = i;
        continue;
      }
      long long c = Cross(p[at], p[next], p[i]);
      // The most clockwise point, the farthest of collinear ones: every
      // other point lies on the left or on the edge.
      if (c < 0 || (c == 0 && Farther(p[at], p[next], p[i]))) next = i;
    }
    at = next;
  } while (at != start && hull.size() <= static_cast<size_t>(n));
  // Every point lies left of each edge taken: the wrap runs counter-clockwise.
  printf("%d\n", static_cast<int>(hull.size()));
  for (size_t i = 0; i < hull.size(); i++) printf("%d%c", hull[i] + 1, i + 1 < hull.size() ? ' ' : '\n');
  return 0;
}
