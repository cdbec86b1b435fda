#include "tasks/hull/hull_burok.h"

#include "geom/geom.h"

namespace hulldata {

namespace {

PontHalmaz gSet;

}  // namespace

std::vector<int> BurokHull(const Test& t, int* raw) {
  const int n = t.n();
  for (int i = 0; i < n; i++) {
    gSet[i].x = t.p[static_cast<size_t>(i) + 1].x;
    gSet[i].y = t.p[static_cast<size_t>(i) + 1].y;
    gSet[i].Sorszam = i + 1;
  }
  const int h = KonvexBurok(gSet, n);
  if (raw != nullptr) *raw = h;
  std::vector<Pont> corners(gSet, gSet + h);
  // Out with every corner that repeats a neighbour or lies between its
  // neighbours on their line, until none is left: only the exceptions above
  // leave any. (Of collinear corners, the ends do not lie between theirs.)
  bool changed = true;
  while (changed && corners.size() >= 3) {
    changed = false;
    for (size_t k = 0; k < corners.size() && corners.size() >= 3; k++) {
      const Pont& prev = corners[(k + corners.size() - 1) % corners.size()];
      const Pont& next = corners[(k + 1) % corners.size()];
      if (Irany(prev, corners[k], next) == 0 && RajtaVan(prev, next, corners[k])) {
        corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(k));
        changed = true;
        break;
      }
    }
  }
  if (corners.size() == 2 && corners[0].x == corners[1].x && corners[0].y == corners[1].y)
    corners.pop_back();
  std::vector<int> out;
  for (const Pont& c : corners) out.push_back(c.Sorszam);
  return out;
}

}  // namespace hulldata
