// A solution of the point-in-polygon task that keeps its vertices in a
// table of a fixed size: right on small tests, and it dies on any test with
// more than 1000 vertices (the bounds-checked access throws, nothing catches
// it, and the program aborts before it has written anything).
#include <array>
#include <iostream>

struct Pnt {
  long long x = 0, y = 0;
};

std::array<Pnt, 1000> table;

int main() {
  int n;
  Pnt q;
  std::cin >> n >> q.x >> q.y;
  for (int i = 0; i < n; i++) std::cin >> table.at(i).x >> table.at(i).y;
  auto turn = [](const Pnt& o, const Pnt& p, const Pnt& r) {
    __int128 v = (__int128)(p.x - o.x) * (r.y - o.y) - (__int128)(p.y - o.y) * (r.x - o.x);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  bool odd = false;
  for (int i = 0; i < n; i++) {
    const Pnt& a = table.at(i);
    const Pnt& b = table.at((i + 1) % n);
    bool within = (a.x < b.x ? a.x : b.x) <= q.x && q.x <= (a.x < b.x ? b.x : a.x) &&
                  (a.y < b.y ? a.y : b.y) <= q.y && q.y <= (a.y < b.y ? b.y : a.y);
    if (turn(a, b, q) == 0 && within) {
      std::cout << 0 << "\n";
      return 0;
    }
    if ((a.y > q.y) == (b.y > q.y)) continue;
    if ((a.y < b.y ? turn(a, b, q) : turn(b, a, q)) > 0) odd = !odd;
  }
  std::cout << (odd ? -1 : 1) << "\n";
  return 0;
}
