// The simple-polygon rule of a test: no repeated consecutive vertex, no side
// doubling back along its neighbour, and no two other sides sharing a
// point, decided by one sweep over the sides with Metszik.
#include <algorithm>
#include <set>
#include <vector>

#include "tasks/polygon/polygon.h"

namespace {

bool SameCoordinates(const Pont& p, const Pont& r) { return p.x == r.x && p.y == r.y; }

// The sweep's order of points: by x, then by y. Every side runs from its
// first endpoint in that order (Left) to its last (Right); a vertical side
// from its lower end, as a sweep line turned a hair against the y axis
// meets it.
bool PointBefore(const Pont& p, const Pont& r) { return p.x < r.x || (p.x == r.x && p.y < r.y); }

// The polygon being decided.
const Pont* gP = nullptr;
int32_t gN = 0;

const Pont& Start(int32_t k) { return gP[k - 1]; }
const Pont& End(int32_t k) { return gP[k % gN]; }
const Pont& Left(int32_t k) { return PointBefore(End(k), Start(k)) ? End(k) : Start(k); }
const Pont& Right(int32_t k) { return PointBefore(End(k), Start(k)) ? Start(k) : End(k); }

// Side i followed by side j = i + 1 (mod n) at their common vertex v: they
// overlap beyond v exactly when the three vertices lie on one line and the
// path turns back, so that one far end lies on the other side.
bool DoublesBack(int32_t i, int32_t j) {
  const Pont& a = Start(i);
  const Pont& v = End(i);
  const Pont& b = End(j);
  return RajtaVan(a, v, b) || RajtaVan(v, b, a);
}

bool BreaksRule(int32_t i, int32_t j) {
  if (j == i % gN + 1) return DoublesBack(i, j);
  if (i == j % gN + 1) return DoublesBack(j, i);
  return Metszik(Start(i), End(i), Start(j), End(j));
}

// The order of the sides the sweep line meets, bottom to top, for sides
// that share no point but their common vertex: the later side (whose Left
// the sweep reached last, at which point it is inserted) is above the
// earlier one when its Left lies left of the earlier side's direction, or,
// with its Left on that line, when its Right does. Collinear sides (which
// overlap once both are met, a fault the neighbours' test finds) are
// ordered by number. Every comparison the tree makes is of a side being
// inserted with one already met, so this is the order at the sweep line.
struct SweepOrder {
  bool operator()(int32_t a, int32_t b) const {
    if (a == b) return false;
    const bool aLater = PointBefore(Left(b), Left(a));
    const int32_t earlier = aLater ? b : a;
    const int32_t later = aLater ? a : b;
    const Pont& from = Left(earlier);
    const Pont& to = Right(earlier);
    int32_t side = Irany(from, to, Left(later));
    if (side == 0) side = Irany(from, to, Right(later));
    const bool laterAbove = side > 0 || (side == 0 && later > earlier);
    // a below b: b is the later side and above, or a is and lies below.
    return aLater ? !laterAbove : laterAbove;
  }
};

struct Event {
  int32_t Side;
  bool Insert;
};

const Pont& EventPoint(const Event& e) { return e.Insert ? Left(e.Side) : Right(e.Side); }

// Events by their point; at one point the sides that end there leave
// before those that start there join, so that neighbours sharing their
// common vertex (one ending, one starting) are never met together.
bool EventBefore(const Event& d, const Event& e) {
  const Pont& p = EventPoint(d);
  const Pont& r = EventPoint(e);
  if (PointBefore(p, r)) return true;
  if (PointBefore(r, p)) return false;
  if (d.Insert != e.Insert) return !d.Insert;
  return d.Side < e.Side;
}

SimpleVerdict Verdict(SimpleFault fault, int32_t first, int32_t second) {
  SimpleVerdict v;
  v.Fault = fault;
  v.First = first;
  v.Second = second;
  return v;
}

typedef std::set<int32_t, SweepOrder> SweepLine;

// The pair i, j when it breaks the rule. Neighbours passed their own test
// before the sweep, so a pair found here is one of sides that share a point
// and are no neighbours.
bool Meeting(int32_t i, int32_t j, SimpleVerdict& found) {
  if (!BreaksRule(i, j)) return false;
  found = Verdict(kSimpleSidesMeet, i < j ? i : j, i < j ? j : i);
  return true;
}

// Two vertices that are not neighbours at one point: vertices i < j at one
// point make sides i and j (both starting there, and no neighbours, as
// i + 1 < j and not both 1 and n) share it. Found by one sort of the
// vertices; afterwards every point of the plane is the endpoint of at most
// two sides, the neighbours at a vertex, which the sweep's order of events
// needs.
bool SharedVertex(SimpleVerdict& found) {
  std::vector<int32_t> order(static_cast<size_t>(gN));
  for (int32_t k = 1; k <= gN; k++) order[static_cast<size_t>(k - 1)] = k;
  std::sort(order.begin(), order.end(), [](int32_t i, int32_t j) {
    if (PointBefore(Start(i), Start(j))) return true;
    if (PointBefore(Start(j), Start(i))) return false;
    return i < j;
  });
  for (size_t t = 1; t < order.size(); t++) {
    if (!SameCoordinates(Start(order[t - 1]), Start(order[t]))) continue;
    found = Verdict(kSimpleSidesMeet, order[t - 1], order[t]);
    return true;
  }
  return false;
}

SimpleVerdict Sweep() {
  std::vector<Event> events;
  events.reserve(2 * static_cast<size_t>(gN));
  for (int32_t k = 1; k <= gN; k++) {
    events.push_back(Event{k, true});
    events.push_back(Event{k, false});
  }
  std::sort(events.begin(), events.end(), EventBefore);
  SweepLine line;
  std::vector<SweepLine::iterator> place(static_cast<size_t>(gN) + 1);
  SimpleVerdict found = Verdict(kSimpleSound, 0, 0);
  if (SharedVertex(found)) return found;
  for (const Event& e : events) {
    if (e.Insert) {
      const SweepLine::iterator at = line.insert(e.Side).first;
      place[e.Side] = at;
      if (at != line.begin() && Meeting(*std::prev(at), e.Side, found)) return found;
      const SweepLine::iterator above = std::next(at);
      if (above != line.end() && Meeting(e.Side, *above, found)) return found;
    } else {
      const SweepLine::iterator at = place[e.Side];
      const SweepLine::iterator above = std::next(at);
      if (at != line.begin() && above != line.end() &&
          Meeting(*std::prev(at), *above, found))
        return found;
      line.erase(at);
    }
  }
  return found;
}

}  // namespace

bool SidesBreakRule(const PontHalmaz& P, int32_t n, int32_t i, int32_t j) {
  gP = P;
  gN = n;
  return BreaksRule(i, j);
}

SimpleVerdict CheckSimplePolygon(const PontHalmaz& P, int32_t n) {
  gP = P;
  gN = n;
  for (int32_t k = 1; k <= n; k++)
    if (SameCoordinates(Start(k), End(k))) return Verdict(kSimpleRepeatedVertex, k, 0);
  for (int32_t k = 1; k <= n; k++)
    if (DoublesBack(k, k % n + 1)) return Verdict(kSimpleDoublesBack, k, k % n + 1);
  return Sweep();
}
