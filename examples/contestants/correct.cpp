// A correct solution of the triangle task, O(n log n) and exact.
//
// Turn a and b so that q is on the left of a->b. A point p on that side is
// seen from b at an angle u(p) from the direction of a, and from a at an
// angle v(p) from the direction of b. The triangle abc holds p (border
// included) when u(p) <= u(c) and v(p) <= v(c), and holds q strictly when
// u(q) < u(c) and v(q) < v(c). Sweep the points by u and keep the least v.
#include <stdio.h>

#include <algorithm>
#include <vector>

typedef long long ll;
struct P { ll x, y; };

static int turn(P o, P p, P r) {
  __int128 v = (__int128)(p.x - o.x) * (r.y - o.y) - (__int128)(p.y - o.y) * (r.x - o.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int main() {
  int n, a, b;
  P q;
  if (scanf("%d %lld %lld %d %d", &n, &q.x, &q.y, &a, &b) != 5) return 1;
  std::vector<P> pt(n + 1);
  for (int i = 1; i <= n; i++)
    if (scanf("%lld %lld", &pt[i].x, &pt[i].y) != 2) return 1;
  if (turn(pt[a], pt[b], q) < 0) std::swap(a, b);
  P A = pt[a], B = pt[b];

  std::vector<int> s;
  for (int i = 1; i <= n; i++)
    if (i != a && i != b && turn(A, B, pt[i]) > 0) s.push_back(i);
  // u(i) < u(j): j is clockwise from i around B. v likewise, around A.
  auto uless = [&](int i, int j) { return turn(B, pt[i], pt[j]) < 0; };
  auto vless = [&](int i, int j) { return turn(A, pt[i], pt[j]) > 0; };
  std::sort(s.begin(), s.end(), [&](int i, int j) {
    if (uless(i, j) != uless(j, i)) return uless(i, j);
    return vless(i, j);
  });

  // A point of the set on the segment ab would lie in every triangle.
  for (int i = 1; i <= n; i++) {
    if (i == a || i == b || turn(A, B, pt[i]) != 0) continue;
    P p = pt[i];
    if (std::min(A.x, B.x) <= p.x && p.x <= std::max(A.x, B.x) && std::min(A.y, B.y) <= p.y &&
        p.y <= std::max(A.y, B.y)) {
      printf("0\n");
      return 0;
    }
  }

  int low = -1, answer = 0;
  for (size_t k = 0; k < s.size();) {
    size_t e = k + 1;
    while (e < s.size() && !uless(s[k], s[e])) e++;
    int c = s[k];
    bool single = e == k + 1 || vless(c, s[k + 1]);
    bool lowest = low < 0 || vless(c, low);
    bool holds = turn(B, q, pt[c]) < 0 && turn(A, q, pt[c]) > 0;
    if (single && lowest && holds) {
      answer = c;
      break;
    }
    if (lowest) low = c;
    k = e;
  }
  printf("%d\n", answer);
  return 0;
}
