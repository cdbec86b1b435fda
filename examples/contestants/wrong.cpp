// A plausible but wrong solution of the triangle task: of the points that
// put q inside the triangle, it takes the one nearest to q, and never looks
// at the other points of the set. It also works in floating point, which
// loses the exact sign for large coordinates.
#include <cmath>
#include <iostream>
#include <vector>

int main() {
  std::ios::sync_with_stdio(false);
  int n, a, b;
  double qx, qy;
  std::cin >> n >> qx >> qy >> a >> b;
  std::vector<double> x(n + 1), y(n + 1);
  for (int i = 1; i <= n; i++) std::cin >> x[i] >> y[i];
  auto cross = [&](double ox, double oy, double px, double py, double rx, double ry) {
    return (px - ox) * (ry - oy) - (py - oy) * (rx - ox);
  };
  if (cross(x[a], y[a], x[b], y[b], qx, qy) < 0) std::swap(a, b);
  int best = 0;
  double best_dist = 0;
  for (int c = 1; c <= n; c++) {
    if (c == a || c == b) continue;
    if (cross(x[a], y[a], x[b], y[b], x[c], y[c]) <= 0) continue;
    if (cross(x[b], y[b], x[c], y[c], qx, qy) <= 0) continue;
    if (cross(x[c], y[c], x[a], y[a], qx, qy) <= 0) continue;
    double d = std::hypot(x[c] - qx, y[c] - qy);
    if (best == 0 || d < best_dist) {
      best = c;
      best_dist = d;
    }
  }
  std::cout << best << "\n";
  return 0;
}
