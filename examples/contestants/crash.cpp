// A solution of the triangle task that keeps its points in a table of a
// fixed size: right on small tests, and it dies on any test with more than
// 1000 points (the bounds-checked access throws, nothing catches it, and
// the program aborts before it has written anything).
#include <array>
#include <iostream>

struct Pnt {
  long long x = 0, y = 0;
};

std::array<Pnt, 1001> table;

int main() {
  int n, a, b;
  Pnt q;
  std::cin >> n >> q.x >> q.y >> a >> b;
  for (int i = 1; i <= n; i++) std::cin >> table.at(i).x >> table.at(i).y;

  auto orient = [](const Pnt& o, const Pnt& p, const Pnt& r) {
    __int128 d = (__int128)(p.x - o.x) * (r.y - o.y) - (__int128)(p.y - o.y) * (r.x - o.x);
    return d == 0 ? 0 : (d > 0 ? 1 : -1);
  };
  for (int c = 1; c <= n; c++) {
    if (c == a || c == b) continue;
    Pnt u = table[a], v = table[b], w = table[c];
    if (orient(u, v, w) < 0) std::swap(u, v);
    if (orient(u, v, q) <= 0 || orient(v, w, q) <= 0 || orient(w, u, q) <= 0) continue;
    int e = 1;
    for (; e <= n; e++) {
      if (e == a || e == b || e == c) continue;
      const Pnt& p = table[e];
      if (orient(u, v, p) >= 0 && orient(v, w, p) >= 0 && orient(w, u, p) >= 0) break;
    }
    if (e > n) {
      std::cout << c << "\n";
      return 0;
    }
  }
  std::cout << 0 << "\n";
  return 0;
}
