#include "tasks/polygon/polygon_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "tools/task_tool.h"

namespace poly {

namespace {

typedef __int128 Wide;

int Sign(Wide v) { return (v > 0) - (v < 0); }

// The generator's random numbers: splitmix64, the same sequence for a seed
// on every host.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in lo..hi (lo <= hi).
  int64_t Between(int64_t lo, int64_t hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int64_t>(span == 0 ? Next() : Next() % span);
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
};

int64_t Gcd(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// Directions around a centre, counter-clockwise from the ray to the right.
bool UpperHalf(const Pt& d) { return d.y > 0 || (d.y == 0 && d.x > 0); }
bool AngleBefore(const Pt& d, const Pt& e) {
  const bool du = UpperHalf(d), eu = UpperHalf(e);
  if (du != eu) return du;
  return Sign(static_cast<Wide>(d.x) * e.y - static_cast<Wide>(d.y) * e.x) > 0;
}

int64_t Clamp(int64_t v) { return v < -kMaxCoord ? -kMaxCoord : v > kMaxCoord ? kMaxCoord : v; }

// How far the vertices of a star reach from its centre.
enum Reach { kReachRandom, kReachSpikes, kReachFar };

// A polygon star-shaped around c, simple by construction: n vertices on
// distinct rays from c, in the order of the rays, every gap between two
// consecutive rays less than a half turn (the four axis rays are among them;
// for n = 3 three rays 135, 90 and 135 degrees apart). Each side then lies
// in its own wedge of rays, so two sides meet only at the ray of a common
// vertex. A ray of reduced direction (a, b) holds the vertex c + k (a, b),
// k >= 1, every coordinate within c +- radius.
std::vector<Pt> StarPolygon(Random& r, int n, const Pt& c, int64_t radius, Reach reach) {
  std::vector<Pt> dirs;
  std::set<std::pair<int64_t, int64_t>> seen;
  auto add = [&](Pt d) {
    const int64_t g = Gcd(d.x, d.y);
    d.x /= g;
    d.y /= g;
    if (!seen.insert({d.x, d.y}).second) return;
    dirs.push_back(d);
  };
  if (n == 3) {
    add({1, 0});
    add({-1, 1});
    add({-1, -1});
  } else {
    add({1, 0});
    add({0, 1});
    add({-1, 0});
    add({0, -1});
  }
  // Room for n distinct reduced directions: about 6/pi^2 of the (2D+1)^2
  // lattice points are reduced.
  int64_t spread = 4;
  while ((2 * spread + 1) * (2 * spread + 1) / 2 < 2 * static_cast<int64_t>(n)) spread *= 2;
  if (spread > radius) spread = radius;
  while (static_cast<int>(dirs.size()) < n) {
    Pt d{r.Between(-spread, spread), r.Between(-spread, spread)};
    if (d.x == 0 && d.y == 0) continue;
    add(d);
  }
  std::sort(dirs.begin(), dirs.end(), AngleBefore);
  std::vector<Pt> v;
  for (size_t i = 0; i < dirs.size(); i++) {
    const Pt& d = dirs[i];
    const int64_t m = std::max(d.x < 0 ? -d.x : d.x, d.y < 0 ? -d.y : d.y);
    const int64_t most = std::max<int64_t>(1, radius / m);
    int64_t k;
    if (reach == kReachFar)
      k = most;
    else if (reach == kReachSpikes)
      k = i % 2 == 0 ? most : std::max<int64_t>(1, most / 50);
    else
      k = r.Between(std::max<int64_t>(1, most / 8), most);
    v.push_back({c.x + k * d.x, c.y + k * d.y});
  }
  return v;
}

// The border of the square of side 2 half about c, with n vertices: the four
// corners and n - 4 distinct lattice points of the sides, in order around
// it: a convex polygon with runs of collinear vertices (for n = 3 the
// triangle of three corners).
std::vector<Pt> SquareWithCollinearVertices(Random& r, int n, const Pt& c, int64_t half) {
  if (n == 3) return {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half}};
  // A point of the border by its distance along it, from the lower left
  // corner counter-clockwise; perimeter 8 half.
  const int64_t side = 2 * half;
  std::set<int64_t> at = {0, side, 2 * side, 3 * side};
  while (static_cast<int>(at.size()) < n) at.insert(r.Between(0, 4 * side - 1));
  std::vector<Pt> v;
  for (int64_t s : at) {
    const int64_t edge = s / side, along = s % side;
    const int64_t x0 = c.x - half, y0 = c.y - half;
    if (edge == 0) v.push_back({x0 + along, y0});
    else if (edge == 1) v.push_back({x0 + side, y0 + along});
    else if (edge == 2) v.push_back({x0 + side - along, y0 + side});
    else v.push_back({x0, y0 + side - along});
  }
  return v;
}

// An x-monotone polygon of columns over a floor, from a walk on a grid:
// the floor from (x0, y0) to the right, then the tops of m columns of
// width `step` from right to left, each at a height other than its
// neighbour's (so no vertex repeats), then down to the start. 2m + 2
// vertices; for an odd n one more on the floor. Many vertices share a level.
std::vector<Pt> Columns(Random& r, int n, const Pt& origin, int64_t width, int64_t height,
                        std::vector<int64_t>* levels) {
  const int m = (n - 2) / 2;
  const int64_t step = std::max<int64_t>(2, width / m);
  std::vector<int64_t> h(m);
  for (int i = 0; i < m; i++) {
    do {
      h[i] = r.Between(1, height);
    } while (i > 0 && h[i] == h[i - 1]);
  }
  std::vector<Pt> v;
  v.push_back(origin);
  if (n % 2 == 1) v.push_back({origin.x + 1, origin.y});
  v.push_back({origin.x + m * step, origin.y});
  for (int i = m - 1; i >= 0; i--) {
    v.push_back({origin.x + (i + 1) * step, origin.y + h[i]});
    v.push_back({origin.x + i * step, origin.y + h[i]});
  }
  if (levels != nullptr)
    for (int i = 0; i < m; i++) levels->push_back(origin.y + h[i]);
  return v;
}

struct Box {
  int64_t minX, maxX, minY, maxY;
};

Box BoxOf(const std::vector<Pt>& v) {
  Box b{v[0].x, v[0].x, v[0].y, v[0].y};
  for (const Pt& p : v) {
    b.minX = std::min(b.minX, p.x);
    b.maxX = std::max(b.maxX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxY = std::max(b.maxY, p.y);
  }
  return b;
}

// A point of the box widened by a tenth on each side, within the bound.
Pt PointNear(Random& r, const Box& b) {
  const int64_t wx = (b.maxX - b.minX) / 10 + 1, wy = (b.maxY - b.minY) / 10 + 1;
  return {Clamp(r.Between(b.minX - wx, b.maxX + wx)), Clamp(r.Between(b.minY - wy, b.maxY + wy))};
}

// A lattice point strictly inside a side, when some side has one: side k
// from v[k] to v[k+1] holds gcd(|dx|, |dy|) - 1 of them.
bool PointOnSomeSide(Random& r, const std::vector<Pt>& v, Pt& q) {
  const size_t n = v.size();
  const size_t start = static_cast<size_t>(r.Between(0, static_cast<int64_t>(n) - 1));
  for (size_t i = 0; i < n; i++) {
    const Pt& a = v[(start + i) % n];
    const Pt& b = v[(start + i + 1) % n];
    const int64_t g = Gcd(b.x - a.x, b.y - a.y);
    if (g < 2) continue;
    const int64_t j = r.Between(1, g - 1);
    q = {a.x + (b.x - a.x) / g * j, a.y + (b.y - a.y) / g * j};
    return true;
  }
  return false;
}

// Where q goes: anywhere about the polygon, at a vertex, on a side, or next
// to a vertex.
Pt ChooseQ(Random& r, const std::vector<Pt>& v) {
  const int roll = static_cast<int>(r.Between(1, 100));
  const Pt& w = v[static_cast<size_t>(r.Between(0, static_cast<int64_t>(v.size()) - 1))];
  Pt q;
  if (roll <= 60) return PointNear(r, BoxOf(v));
  if (roll <= 70) return w;
  if (roll <= 80 && PointOnSomeSide(r, v, q)) return q;
  return {Clamp(w.x + r.Between(-1, 1)), Clamp(w.y + r.Between(-1, 1))};
}

// The polygon in the other orientation half of the time, and from another
// first vertex.
void Reorder(Random& r, std::vector<Pt>& v) {
  if (r.Chance(50)) std::reverse(v.begin(), v.end());
  std::rotate(v.begin(), v.begin() + r.Between(0, static_cast<int64_t>(v.size()) - 1), v.end());
}

// A centre and a reach that keep the polygon within the bound.
int64_t RandomRadius(Random& r, int n) {
  const int64_t least = std::max<int64_t>(16, 4 * static_cast<int64_t>(n));
  return r.Chance(50) ? r.Between(least, least * 8) : r.Between(least, kMaxCoord / 4);
}

Pt CentreFor(Random& r, int64_t radius) {
  const int64_t room = kMaxCoord - radius;
  return {r.Between(-room, room), r.Between(-room, room)};
}

}  // namespace

int Orient(const Pt& a, const Pt& b, const Pt& c) {
  // Each difference fits 64 bits and each product 128 bits for coordinates
  // of 62 bits.
  return Sign(static_cast<Wide>(b.x - a.x) * (c.y - a.y) -
              static_cast<Wide>(b.y - a.y) * (c.x - a.x));
}

bool OnSegment(const Pt& a, const Pt& b, const Pt& c) {
  return Orient(a, b, c) == 0 && std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= c.y && c.y <= std::max(a.y, b.y);
}

int LocateByWinding(const Test& t) {
  const int n = t.n();
  const Pt& q = t.q;
  int winding = 0;
  for (int k = 1; k <= n; k++) {
    const Pt& a = t.p[k];
    const Pt& b = t.p[k % n + 1];
    if (OnSegment(a, b, q)) return 0;
    if (a.y <= q.y) {
      if (b.y > q.y && Orient(a, b, q) > 0) winding++;
    } else if (b.y <= q.y && Orient(a, b, q) < 0) {
      winding--;
    }
  }
  return winding != 0 ? -1 : 1;
}

namespace {

bool SegmentsMeet(const Pt& a, const Pt& b, const Pt& c, const Pt& d) {
  const int d1 = Orient(a, b, c), d2 = Orient(a, b, d), d3 = Orient(c, d, a), d4 = Orient(c, d, b);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return OnSegment(a, b, c) || OnSegment(a, b, d) || OnSegment(c, d, a) || OnSegment(c, d, b);
}

}  // namespace

bool IsSimpleBrute(const Test& t, int* first, int* second) {
  const int n = t.n();
  auto fault = [&](int i, int j) {
    if (first != nullptr) *first = i;
    if (second != nullptr) *second = j;
    return false;
  };
  for (int k = 1; k <= n; k++)
    if (t.p[k] == t.p[k % n + 1]) return fault(k, 0);
  for (int i = 1; i <= n; i++) {
    const Pt& a = t.p[i];
    const Pt& b = t.p[i % n + 1];
    for (int j = i + 1; j <= n; j++) {
      const Pt& c = t.p[j];
      const Pt& d = t.p[j % n + 1];
      if (j == i + 1 || (i == 1 && j == n)) {
        // Neighbours: they share one vertex; any other common point means
        // a common stretch, so a far end lies on the other side.
        const Pt& common = j == i + 1 ? b : a;
        const Pt& far1 = j == i + 1 ? a : b;
        const Pt& far2 = j == i + 1 ? d : c;
        if (OnSegment(common, far1, far2) || OnSegment(common, far2, far1)) return fault(i, j);
        continue;
      }
      if (SegmentsMeet(a, b, c, d)) return fault(i, j);
    }
  }
  return true;
}

const std::vector<std::string>& GeneratorKinds() {
  // random: a star-shaped polygon, q anywhere about it, on it or near a vertex
  // spikes: a star of alternately far and near vertices, q about its centre
  // collinear: a square with runs of collinear vertices on its sides
  // grid: columns over a floor from a grid walk, q anywhere
  // vertex: q at a vertex; edge: q inside a side
  // level: q level with vertices of the columns
  // bound: a star reaching the coordinate bound, q at or near it
  static const std::vector<std::string> kinds = {"random", "spikes", "collinear", "grid",
                                                 "vertex", "edge",   "level",     "bound"};
  return kinds;
}

bool Generate(uint64_t seed, int n, const std::string& kind, Test& t) {
  if (n < kMinVertices || n > kMaxVertices) return false;
  const std::vector<std::string>& kinds = GeneratorKinds();
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return false;
  Random r{seed ^ (static_cast<uint64_t>(n) << 40)};
  for (char c : kind) r.state = r.state * 131 + static_cast<unsigned char>(c);
  std::vector<Pt> v;
  Pt q;
  const int64_t radius = RandomRadius(r, n);
  const Pt centre = CentreFor(r, radius);
  std::vector<int64_t> levels;
  auto columns = [&] {
    if (n < 4) return StarPolygon(r, n, centre, radius, kReachRandom);
    const int64_t width = std::max<int64_t>(2 * n, radius);
    return Columns(r, n, {centre.x - width / 2, centre.y - radius / 2}, width,
                   std::max<int64_t>(2, radius), &levels);
  };
  if (kind == "random") {
    v = StarPolygon(r, n, centre, radius, kReachRandom);
    q = ChooseQ(r, v);
  } else if (kind == "spikes") {
    v = StarPolygon(r, n, centre, radius, kReachSpikes);
    q = r.Chance(50) ? centre : ChooseQ(r, v);
  } else if (kind == "collinear") {
    v = SquareWithCollinearVertices(r, n, centre, std::max<int64_t>(radius, n));
    q = ChooseQ(r, v);
  } else if (kind == "grid") {
    v = columns();
    q = ChooseQ(r, v);
  } else if (kind == "vertex") {
    v = r.Chance(50) ? StarPolygon(r, n, centre, radius, kReachRandom) : columns();
    q = v[static_cast<size_t>(r.Between(0, n - 1))];
  } else if (kind == "edge") {
    v = StarPolygon(r, n, centre, radius, kReachRandom);
    if (!PointOnSomeSide(r, v, q)) {
      v = SquareWithCollinearVertices(r, n, centre, std::max<int64_t>(radius, n));
      PointOnSomeSide(r, v, q);
    }
  } else if (kind == "level") {
    v = columns();
    const Box b = BoxOf(v);
    q.y = levels.empty() ? v[0].y : levels[static_cast<size_t>(r.Between(0, levels.size() - 1))];
    q.x = r.Between(b.minX - 1, b.maxX + 1);
  } else {  // bound
    v = StarPolygon(r, n, {0, 0}, kMaxCoord, r.Chance(50) ? kReachFar : kReachSpikes);
    const int64_t e = kMaxCoord;
    const int roll = static_cast<int>(r.Between(1, 4));
    q = roll == 1   ? Pt{-e, -e}
        : roll == 2 ? Pt{e, r.Between(-e, e)}
        : roll == 3 ? Pt{r.Between(-e, e), -e}
                    : ChooseQ(r, v);
  }
  Reorder(r, v);
  t.p.assign(1, Pt{});
  t.p.insert(t.p.end(), v.begin(), v.end());
  t.q = q;
  return true;
}

std::string FormatTest(const Test& t) {
  std::string s = std::to_string(t.n()) + " " + std::to_string(t.q.x) + " " +
                  std::to_string(t.q.y) + "\r\n";
  s.reserve(s.size() + static_cast<size_t>(t.n()) * 24);
  for (int k = 1; k <= t.n(); k++)
    s += std::to_string(t.p[k].x) + " " + std::to_string(t.p[k].y) + "\r\n";
  return s;
}

std::string FormatAnswer(int place) { return std::to_string(place) + "\r\n"; }

bool ParseTest(const std::string& text, Test& t) {
  tasktool::NumberReader numbers(text);
  auto next = [&](int64_t& v) {
    v = numbers.Next();
    return numbers.ok;
  };
  int64_t n;
  Test read;
  if (!next(n) || n < kMinVertices || n > kMaxVertices) return false;
  if (!next(read.q.x) || !next(read.q.y)) return false;
  read.p.assign(static_cast<size_t>(n) + 1, Pt{});
  for (int64_t k = 1; k <= n; k++)
    if (!next(read.p[k].x) || !next(read.p[k].y)) return false;
  auto within = [](const Pt& p) {
    return p.x >= -kMaxCoord && p.x <= kMaxCoord && p.y >= -kMaxCoord && p.y <= kMaxCoord;
  };
  if (!within(read.q)) return false;
  for (int64_t k = 1; k <= n; k++)
    if (!within(read.p[k])) return false;
  t = read;
  return true;
}

}  // namespace poly
