// The hull task solved exactly: the monotone chain over the points in (x, y)
// order, popping every point at which the chain does not turn strictly left.
#include <algorithm>
#include <cstdio>
#include <vector>

struct P {
  long long x, y;
  int id;
};

long long Cross(const P& a, const P& b, const P& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

int main() {
  int n;
  if (scanf("%d", &n) != 1) return 0;
  std::vector<P> p(n);
  for (int i = 0; i < n; i++) {
    scanf("%lld %lld", &p[i].x, &p[i].y);
    p[i].id = i + 1;
  }
  std::sort(p.begin(), p.end(), [](const P& a, const P& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  p.erase(std::unique(p.begin(), p.end(),
                      [](const P& a, const P& b) { return a.x == b.x && a.y == b.y; }),
          p.end());
  std::vector<P> h;
  if (p.size() == 1) {
    h = p;
  } else {
    for (const P& q : p) {
      while (h.size() >= 2 && Cross(h[h.size() - 2], h.back(), q) <= 0) h.pop_back();
      h.push_back(q);
    }
    const size_t lower = h.size() + 1;
    for (size_t i = p.size() - 1; i-- > 0;) {
      while (h.size() >= lower && Cross(h[h.size() - 2], h.back(), p[i]) <= 0) h.pop_back();
      h.push_back(p[i]);
    }
    h.pop_back();
  }
  printf("%d\n", static_cast<int>(h.size()));
  for (size_t i = 0; i < h.size(); i++) printf("%d%c", h[i].id, i + 1 < h.size() ? ' ' : '\n');
  return 0;
}
