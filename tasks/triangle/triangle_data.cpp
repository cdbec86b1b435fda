#include "tasks/triangle/triangle_data.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "tools/random.h"
#include "tools/task_tool.h"

namespace tri {

int Orient(const Pt& a, const Pt& b, const Pt& c) {
  // Each difference fits 64 bits for any 32-bit input; each product and
  // their difference fit 128 bits for any coordinates below 2^62.
  __int128 d = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
               static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

bool IsAnswer(const Test& t, int c) {
  const int n = t.n();
  int a = t.a, b = t.b;
  if (a < 1 || a > n || b < 1 || b > n) return false;
  if (c < 1 || c > n || c == a || c == b) return false;
  Pt A = t.p[a], B = t.p[b];
  const Pt C = t.p[c];
  if (Orient(A, B, C) < 0) {
    std::swap(A, B);
    std::swap(a, b);
  }
  if (!(Orient(A, B, t.q) > 0 && Orient(B, C, t.q) > 0 && Orient(C, A, t.q) > 0)) return false;
  for (int e = 1; e <= n; e++) {
    if (e == a || e == b || e == c) continue;
    const Pt& p = t.p[e];
    if (Orient(A, B, p) >= 0 && Orient(B, C, p) >= 0 && Orient(C, A, p) >= 0) return false;
  }
  return true;
}

std::vector<int> AllAnswersBrute(const Test& t) {
  std::vector<int> answers;
  for (int c = 1; c <= t.n(); c++)
    if (IsAnswer(t, c)) answers.push_back(c);
  return answers;
}

// The reference solver. Orient a and b so that q lies to the left of a->b;
// every answer lies on that side too. A point D strictly left of ab is seen
// from a under the angle al(D) measured from the direction of b, and from b
// under the angle be(D) measured from the direction of a, both in (0, pi).
// D lies in the closed triangle abc exactly when al(D) <= al(c) and
// be(D) <= be(c), and q lies strictly inside exactly when al(q) < al(c) and
// be(q) < be(c). So c answers when it strictly dominates q and no other
// point left of ab is weakly dominated by c: a sort by al and one sweep
// keeping the least be. Points right of ab are never inside; a point on the
// line ab is inside only on the closed segment ab, and then nothing answers.
int SolveReference(const Test& t) {
  const int n = t.n();
  int a = t.a, b = t.b;
  if (a < 1 || a > n || b < 1 || b > n || a == b) return 0;
  Pt A = t.p[a], B = t.p[b];
  const Pt q = t.q;
  int side = Orient(A, B, q);
  if (side == 0) return 0;
  if (side < 0) {
    std::swap(A, B);
    std::swap(a, b);
  }
  auto on_segment_ab = [&](const Pt& d) {
    return std::min(A.x, B.x) <= d.x && d.x <= std::max(A.x, B.x) &&
           std::min(A.y, B.y) <= d.y && d.y <= std::max(A.y, B.y);
  };
  std::vector<int> left;
  left.reserve(n);
  for (int e = 1; e <= n; e++) {
    if (e == a || e == b) continue;
    int o = Orient(A, B, t.p[e]);
    if (o > 0) {
      left.push_back(e);
    } else if (o == 0 && on_segment_ab(t.p[e])) {
      return 0;
    }
  }
  // al(D) < al(E) when E is counter-clockwise from D around A;
  // be(D) < be(E) when E is clockwise from D around B.
  auto al_less = [&](int d, int e) { return Orient(A, t.p[d], t.p[e]) > 0; };
  auto be_less = [&](int d, int e) { return Orient(B, t.p[d], t.p[e]) < 0; };
  std::sort(left.begin(), left.end(), [&](int d, int e) {
    if (al_less(d, e)) return true;
    if (al_less(e, d)) return false;
    if (be_less(d, e)) return true;
    if (be_less(e, d)) return false;
    return d < e;
  });
  int best = 0;       // the point of least be among the groups swept so far
  int answer = 0;
  size_t i = 0;
  while (i < left.size()) {
    size_t j = i + 1;
    while (j < left.size() && !al_less(left[i], left[j])) j++;
    // left[i..j) share one ray from A, sorted by be: only the first can
    // answer, and only if no other point has its coordinates.
    const int f = left[i];
    const Pt& F = t.p[f];
    bool alone = j == i + 1 || be_less(f, left[i + 1]);
    bool below_best = best == 0 || be_less(f, best);
    bool holds_q = Orient(A, q, F) > 0 && Orient(B, q, F) < 0;
    if (alone && below_best && holds_q && (answer == 0 || f < answer)) answer = f;
    if (below_best) best = f;
    i = j;
  }
  return answer;
}

namespace {

// The generator's numbers (tools/random.h): a seed always gives the same test.
typedef SplitMix Rng;

int64_t Gcd(int64_t a, int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

bool InRange(const Pt& p) {
  return p.x >= -kMaxCoord && p.x <= kMaxCoord && p.y >= -kMaxCoord && p.y <= kMaxCoord;
}

int64_t Clamp(int64_t v) { return std::max(-kMaxCoord, std::min(kMaxCoord, v)); }

// The planted answer: corners A, B, C counter-clockwise, q strictly inside.
struct Plant {
  Pt A, B, C, q;
  // No point of the set other than the corners may lie here, so that C
  // stays an answer whatever else is added.
  bool Covers(const Pt& d) const {
    return Orient(A, B, d) >= 0 && Orient(B, C, d) >= 0 && Orient(C, A, d) >= 0;
  }
  bool StrictlyInside(const Pt& d) const {
    return Orient(A, B, d) > 0 && Orient(B, C, d) > 0 && Orient(C, A, d) > 0;
  }
};

// A random point of the square [lo, hi]^2.
Pt RandomIn(Rng& r, int64_t lo, int64_t hi) { return Pt{r.Range(lo, hi), r.Range(lo, hi)}; }

// Picks q strictly inside triangle ABC. With near_side, q is the lattice
// point inside closest to side AB near its middle, so that lattice points
// just across AB are next to q. False when no lattice point was found.
bool PickQ(Rng& r, Plant& pl, bool near_side) {
  if (near_side) {
    Pt m{pl.A.x + (pl.B.x - pl.A.x) / 2, pl.A.y + (pl.B.y - pl.A.y) / 2};
    bool found = false;
    __int128 best = 0;
    for (int dx = -3; dx <= 3; dx++) {
      for (int dy = -3; dy <= 3; dy++) {
        Pt c{m.x + dx, m.y + dy};
        if (!pl.StrictlyInside(c)) continue;
        __int128 dist = static_cast<__int128>(pl.B.x - pl.A.x) * (c.y - pl.A.y) -
                        static_cast<__int128>(pl.B.y - pl.A.y) * (c.x - pl.A.x);
        if (!found || dist < best) {
          found = true;
          best = dist;
          pl.q = c;
        }
      }
    }
    if (found) return true;
  }
  for (int tries = 0; tries < 64; tries++) {
    __int128 wa = r.Range(1, 1000), wb = r.Range(1, 1000), wc = r.Range(1, 1000);
    __int128 s = wa + wb + wc;
    Pt c{static_cast<int64_t>((wa * pl.A.x + wb * pl.B.x + wc * pl.C.x) / s),
         static_cast<int64_t>((wa * pl.A.y + wb * pl.B.y + wc * pl.C.y) / s)};
    if (pl.StrictlyInside(c)) {
      pl.q = c;
      return true;
    }
  }
  return false;
}

// Plants a counter-clockwise triangle with corners in the square
// [lo, hi]^2 and q inside it.
Plant PlantIn(Rng& r, int64_t lo, int64_t hi, bool near_side) {
  for (;;) {
    Plant pl;
    pl.A = RandomIn(r, lo, hi);
    pl.B = RandomIn(r, lo, hi);
    pl.C = RandomIn(r, lo, hi);
    int o = Orient(pl.A, pl.B, pl.C);
    if (o == 0) continue;
    if (o < 0) std::swap(pl.B, pl.C);
    if (PickQ(r, pl, near_side)) return pl;
    if (hi - lo < 4) hi = lo + 4;  // too small to hold a lattice point inside
  }
}

// Collects the points of one test besides the three corners.
struct Builder {
  Plant pl;
  std::vector<Pt> pts;
  size_t cap;

  bool Full() const { return pts.size() >= cap; }
  // Adds d unless it would break the planted answer or leave the range.
  bool Add(const Pt& d) {
    if (Full() || !InRange(d) || pl.Covers(d)) return false;
    pts.push_back(d);
    return true;
  }
};

// The points p + k*step for k = from..to.
void AddRun(Builder& bd, const Pt& p, const Pt& step, int64_t from, int64_t to) {
  for (int64_t k = from; k <= to && !bd.Full(); k++) {
    bd.Add(Pt{p.x + k * step.x, p.y + k * step.y});
  }
}

// The lattice points k steps away from p on the line through p and p + dir,
// for k = from..to, a step being the shortest lattice vector along dir.
void AddOnLine(Builder& bd, const Pt& p, const Pt& dir, int64_t from, int64_t to) {
  int64_t g = Gcd(dir.x, dir.y);
  if (g == 0) return;
  AddRun(bd, p, Pt{dir.x / g, dir.y / g}, from, to);
}

Pt Minus(const Pt& a, const Pt& b) { return Pt{a.x - b.x, a.y - b.y}; }

// From a point of the planted triangle (q, or a corner), count lattice
// points on the ray along dir, starting with the first one past the
// triangle's border: the triangle being convex, the ray leaves it once.
void AddBeyond(Builder& bd, const Pt& origin, const Pt& dir, int64_t count) {
  int64_t g = Gcd(dir.x, dir.y);
  if (g == 0) return;
  const Pt step{dir.x / g, dir.y / g};
  auto at = [&](int64_t k) { return Pt{origin.x + k * step.x, origin.y + k * step.y}; };
  int64_t hi = 1;
  while (InRange(at(hi)) && bd.pl.Covers(at(hi))) hi *= 2;
  int64_t lo = hi / 2;  // covered (or 0); hi is the first candidate past it
  while (hi - lo > 1) {
    int64_t mid = lo + (hi - lo) / 2;
    if (InRange(at(mid)) && bd.pl.Covers(at(mid))) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  AddRun(bd, origin, step, hi, hi + count - 1);
}

// Whether d lies in the open cone at q opposite the side AB: the places
// where a third corner puts q strictly inside.
bool InCone(const Plant& pl, const Pt& d) {
  return Orient(pl.A, pl.q, d) > 0 && Orient(pl.q, pl.B, d) > 0 &&
         Orient(pl.A, pl.B, d) > 0;
}

// Decoys: points where a third corner would put q inside, each spoilt by a
// point that a careless check misses: one exactly on the decoy's side to A
// or to B, or a second point with the decoy's coordinates.
void AddDecoys(Rng& r, Builder& bd, int count, int64_t spread) {
  const Plant& pl = bd.pl;
  for (int i = 0; i < count && !bd.Full(); i++) {
    int64_t m = r.Range(2, 6);
    const Pt& corner = r.Coin() ? pl.A : pl.B;
    Pt target{pl.C.x + r.Range(-spread, spread), pl.C.y + r.Range(-spread, spread)};
    Pt w{(target.x - corner.x) / m, (target.y - corner.y) / m};
    Pt decoy{corner.x + m * w.x, corner.y + m * w.y};
    if (!InRange(decoy) || !InCone(pl, decoy) || pl.Covers(decoy)) continue;
    if (!bd.Add(decoy)) continue;
    if (r.Range(0, 2) == 0) {
      bd.Add(decoy);
    } else {
      // The lattice points of the decoy's side nearest the decoy first: the
      // part of that side near the corner lies inside the planted triangle.
      for (int64_t j = m - 1; j >= 1; j--) {
        if (bd.Add(Pt{corner.x + j * w.x, corner.y + j * w.y})) break;
      }
    }
  }
}

// Points on the lines of the planted triangle's sides just beyond its
// corners, just outside the sides, and on the lines from A and B through q
// beyond q (where q would lie on a side of the triangle, not inside).
void AddSideLines(Rng& r, Builder& bd, int reach) {
  const Plant& pl = bd.pl;
  const Pt corners[3] = {pl.A, pl.B, pl.C};
  for (int s = 0; s < 3 && !bd.Full(); s++) {
    const Pt& p = corners[s];
    const Pt& e = corners[(s + 1) % 3];
    Pt dir = Minus(e, p);
    int64_t g = Gcd(dir.x, dir.y);
    AddOnLine(bd, p, dir, -reach, -1);
    AddOnLine(bd, p, dir, g + 1, g + reach);
    // Next to the side, one lattice step off it, on the outer side.
    Pt step{dir.x / g, dir.y / g};
    for (int k = 0; k < reach && !bd.Full(); k++) {
      int64_t j = r.Range(0, g);
      Pt on{p.x + j * step.x, p.y + j * step.y};
      for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++) bd.Add(Pt{on.x + dx, on.y + dy});
    }
  }
  AddBeyond(bd, pl.q, Minus(pl.q, pl.A), reach);
  AddBeyond(bd, pl.q, Minus(pl.q, pl.B), reach);
}

// Lattice points around q that lie outside the planted triangle: the
// nearest places where a second point could sit without spoiling it.
void AddAroundQ(Builder& bd) {
  for (int dx = -3; dx <= 3; dx++)
    for (int dy = -3; dy <= 3; dy++)
      if (dx != 0 || dy != 0) bd.Add(Pt{bd.pl.q.x + dx, bd.pl.q.y + dy});
}

// A primitive direction with small components.
Pt SmallDirection(Rng& r) {
  for (;;) {
    Pt d{r.Range(-6, 6), r.Range(-6, 6)};
    if ((d.x != 0 || d.y != 0) && Gcd(d.x, d.y) == 1) return d;
  }
}

void FillUniform(Rng& r, Builder& bd, int64_t lo, int64_t hi) {
  while (!bd.Full()) bd.Add(RandomIn(r, lo, hi));
}

// Runs of consecutive lattice points on random lines: most points are
// collinear with many others, some runs pass by the planted triangle.
void FillCollinear(Rng& r, Builder& bd, int64_t lo, int64_t hi) {
  while (!bd.Full()) {
    Pt p = RandomIn(r, lo, hi);
    Pt d = SmallDirection(r);
    int64_t scale = r.Range(1, std::max<int64_t>(1, (hi - lo) / 4000));
    AddRun(bd, p, Pt{d.x * scale, d.y * scale}, 0, r.Range(2, 60));
  }
}

// Replaces some points by copies of others: coordinates shared by several
// points.
void Duplicate(Rng& r, Builder& bd, int percent) {
  size_t m = bd.pts.size();
  if (m < 2) return;
  for (size_t i = 0; i < m; i++) {
    if (r.Range(0, 99) < percent) bd.pts[i] = bd.pts[static_cast<size_t>(r.Range(0, m - 1))];
  }
}

// The box half-widths the kinds draw from: tiny ones give many collinear
// points and repeats, the largest one products near the 64-bit limit.
int64_t PickWidth(Rng& r) {
  static const int64_t widths[] = {60, 10000, 3000000, 1000000000, kMaxCoord};
  return widths[r.Range(0, 4)];
}

// A plant inside the box [-w, w]^2 taking up a fair part of it but leaving
// most of the box free.
Plant PlantInBox(Rng& r, int64_t w, bool near_side) {
  int64_t third = std::max<int64_t>(2, w / 3);
  int64_t cx = r.Range(-w + third, w - third), cy = r.Range(-w + third, w - third);
  int64_t half = r.Range(1, third);
  Plant pl = PlantIn(r, 0, 2 * half, near_side);
  Pt shift{cx - half, cy - half};
  for (Pt* p : {&pl.A, &pl.B, &pl.C, &pl.q}) {
    p->x += shift.x;
    p->y += shift.y;
  }
  return pl;
}

// The corners near three of the four corners of the widest box, so that
// the orientation products come close to the 64-bit limit.
Plant PlantExtreme(Rng& r) {
  const int64_t M = kMaxCoord;
  const Pt box[4] = {{-M, -M}, {M, -M}, {M, M}, {-M, M}};
  for (;;) {
    int skip = static_cast<int>(r.Range(0, 3));
    Pt c[3];
    int k = 0;
    for (int i = 0; i < 4; i++) {
      if (i == skip) continue;
      int64_t jx = r.Range(0, 1000), jy = r.Range(0, 1000);
      c[k++] = Pt{box[i].x < 0 ? box[i].x + jx : box[i].x - jx,
                  box[i].y < 0 ? box[i].y + jy : box[i].y - jy};
    }
    // Going round the box keeps them counter-clockwise; rotate the start.
    int start = static_cast<int>(r.Range(0, 2));
    Plant pl{c[start], c[(start + 1) % 3], c[(start + 2) % 3], {}};
    if (Orient(pl.A, pl.B, pl.C) <= 0) continue;
    if (PickQ(r, pl, r.Coin())) return pl;
  }
}

// A dense block of lattice points with a small plant inside it.
void BuildGrid(Rng& r, Builder& bd, int n) {
  int64_t side = 2;
  while (side * side < n) side++;
  int64_t tri = r.Range(2, std::max<int64_t>(2, side / 3));
  bool near_side = r.Coin();
  for (;;) {
    Plant pl = PlantIn(r, 0, tri, near_side);
    int64_t outside = 0;
    for (int64_t x = 0; x < side; x++)
      for (int64_t y = 0; y < side; y++)
        if (!pl.Covers(Pt{x, y})) outside++;
    if (outside >= static_cast<int64_t>(bd.cap)) {
      bd.pl = pl;
      break;
    }
    side++;
  }
  // Shift the block to a random place, now and then against the range's edge.
  int64_t span = 2 * kMaxCoord - side;
  int64_t ox = r.Coin() ? kMaxCoord - side : r.Range(-kMaxCoord, -kMaxCoord + span);
  int64_t oy = r.Coin() ? -kMaxCoord : r.Range(-kMaxCoord, -kMaxCoord + span);
  if (r.Range(0, 2) != 0) ox = oy = r.Range(-1000, 1000);
  for (Pt* p : {&bd.pl.A, &bd.pl.B, &bd.pl.C, &bd.pl.q}) {
    p->x += ox;
    p->y += oy;
  }
  std::vector<Pt> block;
  for (int64_t x = 0; x < side; x++)
    for (int64_t y = 0; y < side; y++) {
      Pt p{ox + x, oy + y};
      if (!bd.pl.Covers(p)) block.push_back(p);
    }
  // Keep the points nearest the plant: the ones that decide the answer.
  const Pt q = bd.pl.q;
  std::sort(block.begin(), block.end(), [&](const Pt& u, const Pt& v) {
    int64_t du = std::max(std::llabs(u.x - q.x), std::llabs(u.y - q.y));
    int64_t dv = std::max(std::llabs(v.x - q.x), std::llabs(v.y - q.y));
    if (du != dv) return du < dv;
    return u.x != v.x ? u.x < v.x : u.y < v.y;
  });
  for (const Pt& p : block) {
    if (bd.Full()) break;
    bd.Add(p);
  }
}

}  // namespace

const std::vector<std::string>& GeneratorKinds() {
  // random     uniform points in a box
  // clockwise  as random, with a and b given so that the planted answer's
  //            corners a, b, c run clockwise
  // sides      points on the lines of the sides and just outside them,
  //            decoy answers spoilt by points on their sides
  // collinear  points in runs along lines, lines through q and the corners
  // duplicates many points sharing coordinates, decoys with twins,
  //            lattice points around q
  // grid       a dense block of lattice points around a small triangle
  // extreme    corners near the corners of the widest box
  static const std::vector<std::string> kinds = {"random", "clockwise", "sides", "collinear",
                                                 "duplicates", "grid", "extreme"};
  return kinds;
}

bool Generate(uint64_t seed, int n, const std::string& kind, Test& t) {
  const auto& kinds = GeneratorKinds();
  if (n < 3 || n > kMaxPoints || std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
    return false;
  // The kind is folded in by its bytes (std::hash differs between
  // libraries), so that one seed gives unrelated tests of different kinds.
  Rng r{seed * 0x2545F4914F6CDD1Dull};
  for (unsigned char ch : kind) r.State = r.State * 131 + ch;

  Builder bd;
  bd.cap = static_cast<size_t>(n - 3);
  bool clockwise = kind == "clockwise" ? true : r.Coin();
  int decoys = std::min(n / 4, 40);

  if (kind == "grid") {
    BuildGrid(r, bd, n);
  } else if (kind == "extreme") {
    bd.pl = PlantExtreme(r);
    AddSideLines(r, bd, 3);
    AddDecoys(r, bd, decoys, kMaxCoord / 8);
    FillUniform(r, bd, -kMaxCoord, kMaxCoord);
  } else {
    int64_t w = PickWidth(r);
    bool near_side = kind == "duplicates" || (kind == "sides" && r.Coin());
    bd.pl = PlantInBox(r, w, near_side);
    int64_t spread = std::max<int64_t>(1, std::llabs(bd.pl.C.x - bd.pl.q.x) / 3 +
                                              std::llabs(bd.pl.C.y - bd.pl.q.y) / 3);
    if (kind == "sides") {
      AddSideLines(r, bd, 8);
      AddDecoys(r, bd, decoys, spread);
      AddSideLines(r, bd, 40);
      FillUniform(r, bd, -w, w);
    } else if (kind == "collinear") {
      // Lines through q, with q between points of the same line.
      for (int k = 0; k < 4; k++) {
        Pt d = SmallDirection(r);
        AddBeyond(bd, bd.pl.q, d, 12);
        AddBeyond(bd, bd.pl.q, Pt{-d.x, -d.y}, 12);
      }
      AddSideLines(r, bd, 6);
      AddDecoys(r, bd, decoys, spread);
      FillCollinear(r, bd, -w, w);
    } else if (kind == "duplicates") {
      AddAroundQ(bd);
      AddDecoys(r, bd, decoys, spread);
      FillUniform(r, bd, -w, w);
      Duplicate(r, bd, 30);
    } else {  // random, clockwise
      AddDecoys(r, bd, std::min(decoys, 4), spread);
      FillUniform(r, bd, -w, w);
    }
  }
  // Small boxes cannot always give n - 3 distinct places outside the plant:
  // repeat points already there.
  while (!bd.Full()) {
    if (bd.pts.empty()) {
      Pt far{bd.pl.A.x - (bd.pl.C.x - bd.pl.A.x), bd.pl.A.y - (bd.pl.C.y - bd.pl.A.y)};
      if (!bd.Add(Pt{Clamp(far.x), Clamp(far.y)})) bd.pts.push_back(Pt{Clamp(far.x), Clamp(far.y)});
      continue;
    }
    bd.pts.push_back(bd.pts[static_cast<size_t>(r.Range(0, bd.pts.size() - 1))]);
  }

  // Deal the points to indices 1..n at random.
  std::vector<Pt> all = bd.pts;
  all.push_back(bd.pl.A);
  all.push_back(bd.pl.B);
  all.push_back(bd.pl.C);
  std::vector<int> order(all.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
  for (size_t i = order.size() - 1; i > 0; i--)
    std::swap(order[i], order[static_cast<size_t>(r.Range(0, static_cast<int64_t>(i)))]);
  Test out;
  out.p.assign(all.size() + 1, Pt{});
  for (size_t i = 0; i < all.size(); i++) out.p[static_cast<size_t>(order[i]) + 1] = all[i];
  out.q = bd.pl.q;
  int ia = order[all.size() - 3] + 1, ib = order[all.size() - 2] + 1;
  out.a = clockwise ? ib : ia;
  out.b = clockwise ? ia : ib;
  t = std::move(out);
  return true;
}

std::string FormatTest(const Test& t) {
  std::string s;
  s.reserve(static_cast<size_t>(t.n()) * 24 + 64);
  char buf[32];
  auto put = [&](int64_t v, char after) {
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
    if (after == '\n') {
      s += "\r\n";
    } else {
      s += after;
    }
  };
  put(t.n(), ' ');
  put(t.q.x, ' ');
  put(t.q.y, ' ');
  put(t.a, ' ');
  put(t.b, '\n');
  for (int i = 1; i <= t.n(); i++) {
    put(t.p[i].x, ' ');
    put(t.p[i].y, '\n');
  }
  return s;
}

std::string FormatAnswer(int c) { return std::to_string(c) + "\r\n"; }

bool ParseTest(const std::string& text, Test& t) {
  tasktool::NumberReader numbers(text);
  auto next = [&]() { return numbers.Next(); };
  int64_t n = next();
  Test out;
  out.q.x = next();
  out.q.y = next();
  int64_t a = next(), b = next();
  if (!numbers.ok || n < 1 || n > kMaxPoints) return false;
  out.a = static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, a)));
  out.b = static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, b)));
  out.p.assign(static_cast<size_t>(n) + 1, Pt{});
  for (int64_t i = 1; i <= n && numbers.ok; i++) {
    out.p[i].x = next();
    out.p[i].y = next();
  }
  if (!numbers.ok) return false;
  t = std::move(out);
  return true;
}

}  // namespace tri
