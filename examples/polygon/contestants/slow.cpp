// A correct but slow solution of the point-in-polygon task: before it
// locates q it makes sure, pair by pair, that no two sides cross, which
// the task already promises. O(n^2): fine for small tests, far over the
// time limit for the large ones.
#include <stdio.h>

#include <vector>

typedef long long ll;
struct P { ll x, y; };

static int turn(P o, P p, P r) {
  __int128 v = (__int128)(p.x - o.x) * (r.y - o.y) - (__int128)(p.y - o.y) * (r.x - o.x);
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

static bool onSide(P a, P b, P q) {
  return turn(a, b, q) == 0 && (a.x < b.x ? a.x : b.x) <= q.x && q.x <= (a.x < b.x ? b.x : a.x) &&
         (a.y < b.y ? a.y : b.y) <= q.y && q.y <= (a.y < b.y ? b.y : a.y);
}

int main() {
  int n;
  P q;
  if (scanf("%d %lld %lld", &n, &q.x, &q.y) != 3) return 1;
  std::vector<P> v(n);
  for (int i = 0; i < n; i++)
    if (scanf("%lld %lld", &v[i].x, &v[i].y) != 2) return 1;
  long long proper = 0;
  for (int i = 0; i < n; i++)
    for (int j = i + 2; j < n; j++) {
      P a = v[i], b = v[(i + 1) % n], c = v[j], d = v[(j + 1) % n];
      if (turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0) proper++;
    }
  if (proper != 0) return 1;
  bool odd = false;
  for (int i = 0; i < n; i++) {
    P a = v[i], b = v[(i + 1) % n];
    if (onSide(a, b, q)) {
      printf("0\n");
      return 0;
    }
    if ((a.y > q.y) == (b.y > q.y)) continue;
    if ((a.y < b.y ? turn(a, b, q) : turn(b, a, q)) > 0) odd = !odd;
  }
  printf("%d\n", odd ? -1 : 1);
  return 0;
}
