// A wrong solution of the point-in-polygon task: it counts the sides that
// cross a ray from q to the right in floating point, never asks whether q
// lies on a side, and counts a side through a vertex level with q at both
// of its ends. Right for most points well inside or outside; wrong on the
// border (it answers -1 or 1) and where q is level with vertices.
#include <stdio.h>

#include <vector>

struct P { double x, y; };

int main() {
  int n;
  P q;
  if (scanf("%d %lf %lf", &n, &q.x, &q.y) != 3) return 1;
  std::vector<P> v(n);
  for (int i = 0; i < n; i++)
    if (scanf("%lf %lf", &v[i].x, &v[i].y) != 2) return 1;
  int crossings = 0;
  for (int i = 0; i < n; i++) {
    P a = v[i], b = v[(i + 1) % n];
    double lo = a.y < b.y ? a.y : b.y, hi = a.y < b.y ? b.y : a.y;
    if (q.y < lo || q.y > hi || lo == hi) continue;
    double x = a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x > q.x) crossings++;
  }
  printf("%d\n", crossings % 2 != 0 ? -1 : 1);
  return 0;
}
