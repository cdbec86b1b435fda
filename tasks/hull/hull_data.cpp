#include "tasks/hull/hull_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <numeric>

#include "tools/task_tool.h"

namespace hulldata {

int Orient(const Pt& a, const Pt& b, const Pt& c) {
  __int128 d = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
               static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

std::vector<int> ReferenceHull(const Test& t) {
  const int n = t.n();
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  auto less = [&](int i, int j) {
    const Pt &a = t.p[i], &b = t.p[j];
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return i < j;
  };
  std::sort(order.begin(), order.end(), less);
  // Of equal points the first in the order, the lowest index, stays.
  order.erase(std::unique(order.begin(), order.end(),
                          [&](int i, int j) { return t.p[i] == t.p[j]; }),
              order.end());
  const int m = static_cast<int>(order.size());
  if (m <= 1) return order;
  std::vector<int> chain;
  for (int i = 0; i < m; i++) {
    while (chain.size() >= 2 &&
           Orient(t.p[chain[chain.size() - 2]], t.p[chain.back()], t.p[order[i]]) <= 0)
      chain.pop_back();
    chain.push_back(order[i]);
  }
  const size_t lower = chain.size() + 1;
  for (int i = m - 2; i >= 0; i--) {
    while (chain.size() >= lower &&
           Orient(t.p[chain[chain.size() - 2]], t.p[chain.back()], t.p[order[i]]) <= 0)
      chain.pop_back();
    chain.push_back(order[i]);
  }
  chain.pop_back();  // the least point again
  return chain;
}

namespace {

// splitmix64: small, fast, and the same on every host.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t Range(int64_t lo, int64_t hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return lo + static_cast<int64_t>(r % span);
  }
  bool Percent(int p) { return Range(1, 100) <= p; }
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

Pt Add(const Pt& a, const Pt& b) { return Pt{a.x + b.x, a.y + b.y}; }
Pt Scale(const Pt& a, int64_t k) { return Pt{a.x * k, a.y * k}; }

// One of a few widths, from a handful of lattice steps to the whole bound:
// small ones give repeated and collinear points by themselves.
int64_t PickWidth(Rng& r) {
  static const int64_t kWidths[] = {3, 20, 1000, 1000000, kMaxCoord};
  return kWidths[r.Range(0, 4)];
}

Pt RandomIn(Rng& r, int64_t w) { return Pt{r.Range(-w, w), r.Range(-w, w)}; }

// The upper half of the turn, angle in [0, pi), for the order by angle.
bool UpperHalf(const Pt& v) { return v.y > 0 || (v.y == 0 && v.x > 0); }
bool ByAngle(const Pt& a, const Pt& b) {
  if (UpperHalf(a) != UpperHalf(b)) return UpperHalf(a);
  return Orient(Pt{0, 0}, a, b) > 0;
}

// The corners of a strictly convex lattice polygon of `count` corners (at
// least 2), counter-clockwise: the shortest primitive directions, each with
// its opposite, in the order of their angle, added up. No two directions
// are parallel and alike, so every corner turns strictly left.
std::vector<Pt> ConvexCorners(int count) {
  const int pairs = (count + 1) / 2;
  std::vector<Pt> dirs;
  for (int64_t k = 1; static_cast<int>(dirs.size()) < 2 * pairs; k++) {
    std::vector<Pt> ring;
    for (int64_t a = -k; a <= k; a++)
      for (int64_t b = -k; b <= k; b++)
        if ((a == k || a == -k || b == k || b == -k) && Gcd(a, b) == 1 &&
            (b > 0 || (b == 0 && a > 0)))
          ring.push_back(Pt{a, b});
    for (const Pt& v : ring) {
      if (static_cast<int>(dirs.size()) >= 2 * pairs) break;
      dirs.push_back(v);
      dirs.push_back(Pt{-v.x, -v.y});
    }
  }
  std::sort(dirs.begin(), dirs.end(), ByAngle);
  std::vector<Pt> corners;
  Pt at{0, 0};
  for (const Pt& v : dirs) {
    corners.push_back(at);
    at = Add(at, v);
  }
  // An odd count: one corner left out keeps the others strictly convex.
  if (static_cast<int>(corners.size()) > count) corners.pop_back();
  return corners;
}

// The points moved (and, where it fits, scaled by an integer) so that they
// stay within the bound around the origin.
void FitToBound(Rng& r, std::vector<Pt>& pts, bool scale) {
  int64_t minX = pts[0].x, maxX = minX, minY = pts[0].y, maxY = minY;
  for (const Pt& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int64_t extent = std::max<int64_t>({maxX - minX, maxY - minY, 1}) + 2;
  int64_t k = 1;
  if (scale) k = r.Range(1, std::max<int64_t>(1, 2 * kMaxCoord / extent));
  const Pt centre{(minX + maxX) / 2, (minY + maxY) / 2};
  for (Pt& p : pts) p = Pt{(p.x - centre.x) * k, (p.y - centre.y) * k};
  for (Pt& p : pts) {
    p.x = std::max(-kMaxCoord, std::min(kMaxCoord, p.x));
    p.y = std::max(-kMaxCoord, std::min(kMaxCoord, p.y));
  }
}

bool InsideOrOn(const std::vector<Pt>& corners, const Pt& p) {
  for (size_t i = 0; i < corners.size(); i++)
    if (Orient(corners[i], corners[(i + 1) % corners.size()], p) < 0) return false;
  return true;
}

// A convex polygon of a few corners whose every edge holds `steps` - 1
// lattice points between its ends; the points are drawn from its corners,
// its edges and its inside, `edgePercent` of them on edges.
void FillPolygonEdges(Rng& r, std::vector<Pt>& pts, int n, int edgePercent) {
  const int count = static_cast<int>(r.Range(3, 7));
  const int64_t steps = r.Range(2, 50);
  std::vector<Pt> corners = ConvexCorners(count);
  for (Pt& c : corners) c = Scale(c, steps);
  for (int i = 0; i < n; i++) {
    const size_t e = static_cast<size_t>(r.Range(0, static_cast<int64_t>(corners.size()) - 1));
    if (r.Percent(edgePercent)) {
      const Pt& a = corners[e];
      const Pt& b = corners[(e + 1) % corners.size()];
      const Pt step{(b.x - a.x) / steps, (b.y - a.y) / steps};
      pts.push_back(Add(a, Scale(step, r.Range(0, steps - 1))));
    } else {
      // Inside: a lattice point of the corners' box that the polygon holds.
      Pt p;
      do p = Pt{r.Range(-2 * steps, 6 * steps), r.Range(-2 * steps, 6 * steps)};
      while (!InsideOrOn(corners, p));
      pts.push_back(p);
    }
  }
}

void FillRandom(Rng& r, std::vector<Pt>& pts, int n) {
  const int64_t w = PickWidth(r);
  for (int i = 0; i < n; i++) pts.push_back(RandomIn(r, w));
}

// Uniform in a disc: more of the points near the hull than in a square.
void FillDisc(Rng& r, std::vector<Pt>& pts, int n) {
  const int64_t w = PickWidth(r);
  while (static_cast<int>(pts.size()) < n) {
    const Pt p = RandomIn(r, w);
    if (static_cast<__int128>(p.x) * p.x + static_cast<__int128>(p.y) * p.y <=
        static_cast<__int128>(w) * w)
      pts.push_back(p);
  }
}

// Every point a corner: h = n.
void FillConvex(Rng& r, std::vector<Pt>& pts, int n) {
  std::vector<Pt> corners = ConvexCorners(std::max(n, 2));
  corners.resize(static_cast<size_t>(n));
  pts = corners;
  FitToBound(r, pts, true);
}

// A small lattice grid, scaled: whole rows and columns on the hull's edges,
// and repeats.
void FillCollinear(Rng& r, std::vector<Pt>& pts, int n) {
  const int64_t g = r.Range(1, 12);
  const int64_t k = r.Range(1, kMaxCoord / 12);
  for (int i = 0; i < n; i++) pts.push_back(Pt{r.Range(0, g) * k, r.Range(0, g) * k});
  FitToBound(r, pts, false);
}

// A few distinct points, each many times.
void FillRepeated(Rng& r, std::vector<Pt>& pts, int n) {
  std::vector<Pt> few;
  const int64_t w = PickWidth(r);
  const int count = static_cast<int>(r.Range(1, std::min(n, 8)));
  for (int i = 0; i < count; i++) few.push_back(RandomIn(r, w));
  for (int i = 0; i < n; i++)
    pts.push_back(i < count ? few[static_cast<size_t>(i)] : few[static_cast<size_t>(r.Range(0, count - 1))]);
}

// The least point (least x, then least y) repeated, points on the hull's
// edge from it and on the edge back to it: where a scan from that pivot
// must drop what it meets first.
void FillPivot(Rng& r, std::vector<Pt>& pts, int n) {
  const int64_t steps = r.Range(2, 40);
  const Pt pivot{0, 0};
  const Pt first{steps * r.Range(1, 5), -steps * r.Range(1, 5)};  // the first edge's far end
  const Pt far{first.x + steps * r.Range(0, 3), steps * r.Range(1, 5)};
  const Pt back{0, steps * r.Range(1, 5)};  // the edge back to the pivot is vertical
  const std::vector<Pt> corners = {pivot, first, far, back};
  // The pivot at least twice: the first point after it in angular order is
  // then a copy of it.
  const int copies = std::min(n, static_cast<int>(r.Range(2, 2 + n / 8)));
  for (int i = 0; i < n; i++) {
    const int64_t kind = i < copies ? 0 : r.Range(1, 4);
    if (kind == 0) {
      pts.push_back(pivot);
    } else if (kind == 1) {
      pts.push_back(Scale(Pt{first.x / steps, first.y / steps}, r.Range(1, steps)));
    } else if (kind == 2) {
      pts.push_back(Pt{0, r.Range(0, back.y)});
    } else {
      Pt p;
      do p = Pt{r.Range(0, far.x), r.Range(first.y, std::max(far.y, back.y))};
      while (!InsideOrOn(corners, p));
      pts.push_back(p);
    }
  }
  FitToBound(r, pts, true);
}

// All on one line, at least two of them distinct (when n >= 2), repeats
// among them.
void FillLine(Rng& r, std::vector<Pt>& pts, int n) {
  Pt d;
  do d = Pt{r.Range(-9, 9), r.Range(-9, 9)};
  while (Gcd(d.x, d.y) != 1);
  const int64_t span = r.Range(1, std::max(1, n));
  for (int i = 0; i < n; i++) pts.push_back(Scale(d, i < 2 ? i * span : r.Range(0, span)));
  FitToBound(r, pts, true);
}

void FillSame(Rng& r, std::vector<Pt>& pts, int n) {
  const Pt p = RandomIn(r, PickWidth(r));
  pts.assign(static_cast<size_t>(n), p);
}

// Coordinates at the bound: the corners of the bound's square and points on
// its sides, with points inside.
void FillBound(Rng& r, std::vector<Pt>& pts, int n) {
  const int64_t m = kMaxCoord;
  for (int i = 0; i < n; i++) {
    const int64_t kind = r.Range(0, 3);
    if (kind == 0)
      pts.push_back(Pt{r.Percent(50) ? m : -m, r.Percent(50) ? m : -m});
    else if (kind == 1)
      pts.push_back(Pt{r.Percent(50) ? m : -m, r.Range(-m, m)});
    else if (kind == 2)
      pts.push_back(Pt{r.Range(-m, m), r.Percent(50) ? m : -m});
    else
      pts.push_back(RandomIn(r, m));
  }
}

void FillOnEdge(Rng& r, std::vector<Pt>& pts, int n) {
  FillPolygonEdges(r, pts, n, 60);
  FitToBound(r, pts, true);
}

struct Kind {
  const char* Name;
  void (*Fill)(Rng&, std::vector<Pt>&, int);
};

// The kinds, in the default order of a contest's tests.
const Kind kKinds[] = {
    {"random", FillRandom},       // uniform in a square of a random width
    {"disc", FillDisc},           // uniform in a disc
    {"convex", FillConvex},       // every point a corner
    {"collinear", FillCollinear}, // a small grid: runs of points on the edges
    {"repeated", FillRepeated},   // a few points, many times each
    {"onedge", FillOnEdge},       // a lattice polygon, most points on its edges
    {"pivot", FillPivot},         // the least point repeated, points on its two edges
    {"line", FillLine},           // all on one line
    {"same", FillSame},           // all equal
    {"bound", FillBound},         // corners and sides at the coordinate bound
};

}  // namespace

const std::vector<std::string>& GeneratorKinds() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Kind& k : kKinds) v.push_back(k.Name);
    return v;
  }();
  return names;
}

bool Generate(uint64_t seed, int n, const std::string& kind, Test& t) {
  if (n < 1 || n > kMaxPoints) return false;
  for (const Kind& k : kKinds) {
    if (kind != k.Name) continue;
    // The kind's name into the seed (FNV-1a), so that kinds of one seed differ.
    uint64_t salt = 0xCBF29CE484222325ull;
    for (char c : kind) salt = (salt ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
    Rng r{seed ^ salt};
    std::vector<Pt> pts;
    pts.reserve(static_cast<size_t>(n));
    k.Fill(r, pts, n);
    for (size_t i = pts.size(); i > 1; i--)
      std::swap(pts[i - 1], pts[static_cast<size_t>(r.Range(0, static_cast<int64_t>(i) - 1))]);
    Test out;
    out.p.push_back(Pt{});
    out.p.insert(out.p.end(), pts.begin(), pts.end());
    t = std::move(out);
    return true;
  }
  return false;
}

namespace {

void PutNumber(std::string& s, int64_t v, const char* after) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  s.append(buf, r.ptr);
  s += after;
}

}  // namespace

std::string FormatTest(const Test& t) {
  std::string s;
  s.reserve(static_cast<size_t>(t.n()) * 24 + 16);
  PutNumber(s, t.n(), "\r\n");
  for (int i = 1; i <= t.n(); i++) {
    PutNumber(s, t.p[i].x, " ");
    PutNumber(s, t.p[i].y, "\r\n");
  }
  return s;
}

std::string FormatAnswer(const std::vector<int>& corners) {
  std::string s;
  PutNumber(s, static_cast<int64_t>(corners.size()), "\r\n");
  for (size_t i = 0; i < corners.size(); i++)
    PutNumber(s, corners[i], i + 1 < corners.size() ? " " : "\r\n");
  return s;
}

bool ParseTest(const std::string& text, Test& t) {
  tasktool::NumberReader numbers(text);
  auto next = [&]() { return numbers.Next(); };
  const int64_t n = next();
  if (!numbers.ok || n < 1 || n > kMaxPoints) return false;
  Test out;
  out.p.assign(static_cast<size_t>(n) + 1, Pt{});
  for (int64_t i = 1; i <= n && numbers.ok; i++) {
    out.p[i].x = next();
    out.p[i].y = next();
  }
  if (!numbers.ok) return false;
  t = std::move(out);
  return true;
}

}  // namespace hulldata
