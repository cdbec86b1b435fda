// A correct but slow solution of the triangle task: for every point that
// puts q inside the triangle it counts the other points the triangle holds,
// and answers with one whose count is zero. O(n^2): fine for small tests,
// far over the time limit for the large ones.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Point {
  int64_t x, y;
};

// Reads one integer from standard input, sign included.
int64_t ReadInt() {
  int ch = getchar();
  while (ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t') ch = getchar();
  bool negative = ch == '-';
  if (negative) ch = getchar();
  int64_t v = 0;
  while (ch >= '0' && ch <= '9') {
    v = v * 10 + (ch - '0');
    ch = getchar();
  }
  return negative ? -v : v;
}

// Whether r lies left of (1), on (0) or right of (-1) the line o->p,
// comparing the two products instead of subtracting them.
int Side(const Point& o, const Point& p, const Point& r) {
  __int128 left = static_cast<__int128>(p.x - o.x) * (r.y - o.y);
  __int128 right = static_cast<__int128>(p.y - o.y) * (r.x - o.x);
  return left > right ? 1 : left < right ? -1 : 0;
}

}  // namespace

int main() {
  int n = static_cast<int>(ReadInt());
  Point q{ReadInt(), ReadInt()};
  int a = static_cast<int>(ReadInt()), b = static_cast<int>(ReadInt());
  std::vector<Point> points(n + 1);
  for (int i = 1; i <= n; i++) points[i] = Point{ReadInt(), ReadInt()};

  int answer = 0;
  for (int c = 1; c <= n; c++) {
    if (c == a || c == b) continue;
    Point corner[3] = {points[a], points[b], points[c]};
    if (Side(corner[0], corner[1], corner[2]) < 0) std::swap(corner[0], corner[1]);
    bool holds_q = true;
    for (int s = 0; s < 3; s++) holds_q = holds_q && Side(corner[s], corner[(s + 1) % 3], q) > 0;
    if (!holds_q) continue;
    int inside = 0;
    for (int e = 1; e <= n; e++) {
      if (e == a || e == b || e == c) continue;
      bool in = true;
      for (int s = 0; s < 3; s++) in = in && Side(corner[s], corner[(s + 1) % 3], points[e]) >= 0;
      if (in) inside++;
    }
    if (inside == 0 && answer == 0) answer = c;
  }
  printf("%d\n", answer);
  return 0;
}
