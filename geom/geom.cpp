#include "geom/geom.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The 32-byte vector forms of the scans, chosen at run time where the
// processor has the operations (WideScans): on 64-bit x86 only; the Windows
// build, 32-bit, keeps the narrower forms.
#if defined(__x86_64__) && defined(__GNUC__)
#define KV_WIDE_SCANS 1
#include <immintrin.h>
#endif

#include <cmath>

#include "textio/checked.h"
#include "textio/extended.h"
#include "textio/platform.h"
#include "textio/run.h"

namespace {

// |a - b|, both steps checked.
inline int64_t AbsDiff(int64_t a, int64_t b) { return CheckedAbs64(CheckedSub64(a, b)); }

inline bool SameCoordinates(const Pont& a, const Pont& b) { return a.x == b.x && a.y == b.y; }

// A count beyond the capacity of a point set would have the routine read or
// write past the caller's array; that is ended as a range failure rather
// than let it corrupt memory.
void CheckCount(int32_t n) {
  if (n > kPontHalmazMeret) FatalError(kFatalIndexRange);
}

}  // namespace

// --- Points and orientation -------------------------------------------------

int32_t Irany(const Pont& p1, const Pont& p2, const Pont& p3) {
  int64_t l = CheckedMul64(CheckedSub64(p2.x, p1.x), CheckedSub64(p3.y, p1.y));
  int64_t r = CheckedMul64(CheckedSub64(p2.y, p1.y), CheckedSub64(p3.x, p1.x));
  int64_t d = CheckedSub64(l, r);
  if (d < 0) return -1;
  if (d > 0) return 1;
  return 0;
}

bool Kozte(const Pont& p1, const Pont& p2, const Pont& p3) {
  // The four comparisons in this order, stopping at the first that fails:
  // together they bound p3 between p1 and p2 on both axes.
  if (!(AbsDiff(p3.x, p1.x) <= AbsDiff(p2.x, p1.x))) return false;
  if (!(AbsDiff(p3.x, p2.x) <= AbsDiff(p2.x, p1.x))) return false;
  if (!(AbsDiff(p3.y, p1.y) <= AbsDiff(p2.y, p1.y))) return false;
  if (!(AbsDiff(p3.y, p2.y) <= AbsDiff(p2.y, p1.y))) return false;
  return true;
}

bool RajtaVan(const Pont& p1, const Pont& p2, const Pont& p3) {
  // The cross product of p1 - p3 and p2 - p3; only whether it is zero counts.
  int64_t l = CheckedMul64(CheckedSub64(p2.y, p3.y), CheckedSub64(p1.x, p3.x));
  int64_t r = CheckedMul64(CheckedSub64(p1.y, p3.y), CheckedSub64(p2.x, p3.x));
  if (CheckedSub64(l, r) != 0) return false;
  return Kozte(p1, p2, p3);
}

double Tavolsag(const Pont& p1, const Pont& p2) {
  int64_t dx = CheckedSub64(p1.x, p2.x);
  int64_t sx = CheckedMul64(dx, dx);
  int64_t dy = CheckedSub64(p1.y, p2.y);
  int64_t sy = CheckedMul64(dy, dy);
  int64_t s = CheckedAdd64(sx, sy);
  // A 64-bit significand holds every non-negative int64 exactly; the root is
  // rounded once in extended precision and once more into the double. The
  // two roundings are the defined result, not a double square root.
  long double exact = static_cast<long double>(s);
  long double root = std::sqrt(exact);
  return ExtToDouble(root);
}

// --- Orientation against one line, for many points -------------------------

namespace {

// Whether the scans are wide: -1 until first asked, then 0 or 1.
int8_t gWideScans = -1;

bool ProcessorIsWide() {
#if defined(KV_WIDE_SCANS)
  return PlatformHasWideVectors();
#else
  return false;
#endif
}

// The box of 32-bit points being widened, its least values and its
// greatest, x and y of each.
struct Box32 {
  int32_t MinX, MaxX, MinY, MaxY;
};

#if defined(KV_WIDE_SCANS)
// The box of the points of xy[0..2 count - 1], count a multiple of 4, into
// `b`: four points a vector, x and y in alternate lanes.
__attribute__((target("avx2"))) void WidenBoxWide(Box32& b, const int32_t* xy, int32_t count) {
  __m256i least = _mm256_set_epi32(b.MinY, b.MinX, b.MinY, b.MinX, b.MinY, b.MinX, b.MinY, b.MinX);
  __m256i most = _mm256_set_epi32(b.MaxY, b.MaxX, b.MaxY, b.MaxX, b.MaxY, b.MaxX, b.MaxY, b.MaxX);
  for (int32_t j = 0; j < count; j += 4) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + 2 * j));
    least = _mm256_min_epi32(least, v);
    most = _mm256_max_epi32(most, v);
  }
  // The four points' lanes folded into one: halves, then pairs.
  __m128i l = _mm_min_epi32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
  __m128i m = _mm_max_epi32(_mm256_castsi256_si128(most), _mm256_extracti128_si256(most, 1));
  l = _mm_min_epi32(l, _mm_shuffle_epi32(l, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_max_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  b.MinX = _mm_cvtsi128_si32(l);
  b.MinY = _mm_cvtsi128_si32(_mm_shuffle_epi32(l, 1));
  b.MaxX = _mm_cvtsi128_si32(m);
  b.MaxY = _mm_cvtsi128_si32(_mm_shuffle_epi32(m, 1));
}
#endif

#if defined(__SSE2__)
// The same two points a vector with the 16-byte operations, which have no
// 32-bit least and greatest: each is chosen by a comparison's mask.
void WidenBoxPairs(Box32& b, const int32_t* xy, int32_t count) {
  __m128i least = _mm_set_epi32(b.MinY, b.MinX, b.MinY, b.MinX);
  __m128i most = _mm_set_epi32(b.MaxY, b.MaxX, b.MaxY, b.MaxX);
  for (int32_t j = 0; j < count; j += 2) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xy + 2 * j));
    const __m128i below = _mm_cmpgt_epi32(least, v);
    least = _mm_or_si128(_mm_and_si128(below, v), _mm_andnot_si128(below, least));
    const __m128i above = _mm_cmpgt_epi32(v, most);
    most = _mm_or_si128(_mm_and_si128(above, v), _mm_andnot_si128(above, most));
  }
  int32_t l[4], m[4];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(l), least);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(m), most);
  b.MinX = l[0] < l[2] ? l[0] : l[2];
  b.MinY = l[1] < l[3] ? l[1] : l[3];
  b.MaxX = m[0] > m[2] ? m[0] : m[2];
  b.MaxY = m[1] > m[3] ? m[1] : m[3];
}
#endif

}  // namespace

bool WideScans() {
  if (gWideScans < 0) gWideScans = ProcessorIsWide() ? 1 : 0;
  return gWideScans == 1;
}

void SetWideScans(bool wide) { gWideScans = wide && ProcessorIsWide() ? 1 : 0; }

void ExtendBoxByPoints(BoundingBox& d, const int32_t* xy, int32_t count) {
  if (count <= 0) return;
  Box32 b = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  int32_t j = 0;
#if defined(KV_WIDE_SCANS)
  if (WideScans()) {
    j = count & ~3;
    WidenBoxWide(b, xy, j);
  }
#endif
#if defined(__SSE2__)
  if (j == 0) {
    j = count & ~1;
    WidenBoxPairs(b, xy, j);
  }
#endif
  for (; j < count; j++) {
    const int32_t x = xy[2 * j], y = xy[2 * j + 1];
    b.MinX = x < b.MinX ? x : b.MinX;
    b.MaxX = x > b.MaxX ? x : b.MaxX;
    b.MinY = y < b.MinY ? y : b.MinY;
    b.MaxY = y > b.MaxY ? y : b.MaxY;
  }
  if (b.MinX < d.MinX) d.MinX = b.MinX;
  if (b.MaxX > d.MaxX) d.MaxX = b.MaxX;
  if (b.MinY < d.MinY) d.MinY = b.MinY;
  if (b.MaxY > d.MaxY) d.MaxY = b.MaxY;
}

PreparedLine PrepareLine(const Pont& p1, const Pont& p2, const BoundingBox& d) {
  PreparedLine e;
  e.x0 = p1.x;
  e.y0 = p1.y;
  e.dx = 0;
  e.dy = 0;
  e.NoOverflow = false;
  // Irany(p1, p2, p3) computes dx = p2.x - p1.x, u = p3.y - p1.y, L = dx u,
  // dy = p2.y - p1.y, v = p3.x - p1.x, R = dy v and L - R. Over the box, u
  // and v are monotone in p3, L and R linear in u and v, and L - R affine in
  // p3: each takes its extremes at the ends of the box's ranges or at its
  // corners. So when every step stays within the range there, it does for
  // every point of the box. The tests below are exact (no step of theirs
  // can itself overflow unnoticed).
  int64_t dx, dy;
  if (__builtin_sub_overflow(p2.x, p1.x, &dx) || __builtin_sub_overflow(p2.y, p1.y, &dy))
    return e;
  e.dx = dx;
  e.dy = dy;
  if (d.MinX > d.MaxX || d.MinY > d.MaxY) return e;  // an empty box holds no point
  int64_t u[2], v[2];
  if (__builtin_sub_overflow(d.MinY, p1.y, &u[0]) || __builtin_sub_overflow(d.MaxY, p1.y, &u[1]) ||
      __builtin_sub_overflow(d.MinX, p1.x, &v[0]) || __builtin_sub_overflow(d.MaxX, p1.x, &v[1]))
    return e;
  int64_t l[2], r[2];
  for (int i = 0; i < 2; i++) {
    if (__builtin_mul_overflow(dx, u[i], &l[i]) || __builtin_mul_overflow(dy, v[i], &r[i]))
      return e;
  }
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) {
      int64_t cross;
      if (__builtin_sub_overflow(l[i], r[j], &cross)) return e;
    }
  }
  e.NoOverflow = true;
  return e;
}

namespace {

bool In32Bits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The larger distance of v from the ends of [lo, hi], exactly as a double
// (the three lie within the 32-bit range).
double FarthestFrom(int64_t v, int64_t lo, int64_t hi) {
  const int64_t a = v > lo ? v - lo : lo - v;
  const int64_t b = v > hi ? v - hi : hi - v;
  return static_cast<double>(a > b ? a : b);
}

}  // namespace

PreparedTriangle PrepareTriangle(const PreparedLine& e1, const PreparedLine& e2,
                                 const PreparedLine& e3, const BoundingBox& d, bool firstLook) {
  PreparedTriangle h;
  h.Sides[0] = e1;
  h.Sides[1] = e2;
  h.Sides[2] = e3;
  h.NoOverflow = e1.NoOverflow && e2.NoOverflow && e3.NoOverflow;
  h.FirstLook = firstLook && h.NoOverflow && In32Bits(d.MinX) && In32Bits(d.MaxX) &&
                In32Bits(d.MinY) && In32Bits(d.MaxY) && d.MinX <= d.MaxX && d.MinY <= d.MaxY;
  for (int i = 0; i < 3; i++) {
    const PreparedLine& e = h.Sides[i];
    // The first look needs every number of the line exact as a double too.
    if (!In32Bits(e.x0) || !In32Bits(e.y0) || e.dx < -(INT64_C(1) << 40) ||
        e.dx > (INT64_C(1) << 40) || e.dy < -(INT64_C(1) << 40) || e.dy > (INT64_C(1) << 40))
      h.FirstLook = false;
  }
  // The box of the corners, where the lines are the sides of one triangle in
  // turn (each ends where the next starts, the last where the first starts)
  // and its third corner, in the box d, is not on the first side's line; the
  // first line is NoOverflow there, so its product for that corner is exact.
  h.UseCornerBox = false;
  h.CornerBox = EmptyBox();
  if (h.NoOverflow) {
    bool sides = true;
    for (int i = 0; i < 3; i++) {
      const PreparedLine& e = h.Sides[i];
      const PreparedLine& next = h.Sides[(i + 1) % 3];
      int64_t endX, endY;
      if (__builtin_add_overflow(e.x0, e.dx, &endX) || __builtin_add_overflow(e.y0, e.dy, &endY) ||
          endX != next.x0 || endY != next.y0)
        sides = false;
    }
    const Pont third = Pont{h.Sides[2].x0, h.Sides[2].y0, 0};
    if (sides && third.x >= d.MinX && third.x <= d.MaxX && third.y >= d.MinY && third.y <= d.MaxY &&
        CrossUnchecked(h.Sides[0], third) != 0) {
      h.UseCornerBox = true;
      for (const PreparedLine& e : h.Sides) ExtendBox(h.CornerBox, Pont{e.x0, e.y0, 0});
    }
  }
  for (int i = 0; i < 3; i++) {
    const PreparedLine& e = h.Sides[i];
    h.X0[i] = static_cast<double>(e.x0);
    h.Y0[i] = static_cast<double>(e.y0);
    h.Dx[i] = static_cast<double>(e.dx);
    h.Dy[i] = static_cast<double>(e.dy);
    h.ErrorBound[i] = 0;
    if (!h.FirstLook) continue;
    // For p3 in the box, u = p3.y - y0 and v = p3.x - x0 are exact (below
    // 2^33), and so are dx and dy. The products L = dx u and R = dy v are
    // each rounded once, by a relative 2^-53 at most, and so is L' - R'.
    // The computed cross product then differs from the exact one by at most
    // (|L| + |R|) (2^-52 + 2^-106); the bound takes twice that, from the
    // largest |L| and |R| over the box, its own roundings being far smaller
    // than the margin. With every product rounded to double the bound is
    // not even needed, as rounding keeps the order of L and R; it is there
    // for a build that keeps some intermediates in extended precision and
    // rounds others, which the bound covers too.
    const double largestL = std::fabs(h.Dx[i]) * FarthestFrom(e.y0, d.MinY, d.MaxY);
    const double largestR = std::fabs(h.Dy[i]) * FarthestFrom(e.x0, d.MinX, d.MaxX);
    h.ErrorBound[i] = std::ldexp(largestL + largestR, -51);
  }
  return h;
}

namespace {

// Points looked at together before the one decision of a block: enough
// that the decision is rare and its cost spread, few enough that the block
// looked at again after a point inside is short.
const int32_t kBlock = 32;

// 1 when p may lie in the closed triangle of h, with no decision: where
// `exact`, the signs of the three exact products; else the corners' box
// and the first look, which let every point inside through.
// The point of coordinates xy[0], xy[1].
Pont PointOf(const int32_t* xy) {
  Pont p;
  p.x = xy[0];
  p.y = xy[1];
  p.Sorszam = 0;
  return p;
}

template <bool exact>
[[gnu::always_inline]] inline uint32_t MaybeInside(const PreparedTriangle& h, const int32_t* xy) {
  if (exact) {
    const Pont p = PointOf(xy);
    const int64_t all = CrossUnchecked(h.Sides[0], p) | CrossUnchecked(h.Sides[1], p) |
                        CrossUnchecked(h.Sides[2], p);
    return static_cast<uint32_t>(~static_cast<uint64_t>(all) >> 63);
  }
  uint32_t maybe = 1;
  if (h.UseCornerBox)
    maybe = static_cast<uint32_t>((xy[0] >= h.CornerBox.MinX) & (xy[0] <= h.CornerBox.MaxX) &
                                  (xy[1] >= h.CornerBox.MinY) & (xy[1] <= h.CornerBox.MaxY));
  const double x = xy[0];
  const double y = xy[1];
  for (int i = 0; i < 3; i++) {
    const double cross = h.Dx[i] * (y - h.Y0[i]) - h.Dy[i] * (x - h.X0[i]);
    maybe &= static_cast<uint32_t>(cross >= -h.ErrorBound[i]);
  }
  return maybe;
}

// The corners' box in 32 bits, for a look at a block's points against it.
struct CornerBox32 {
  bool Applies;  // the box applies: h.UseCornerBox, and it lies in 32 bits
  int32_t MinX, MaxX, MinY, MaxY;
};

CornerBox32 CornerBox32Of(const PreparedTriangle& h) {
  CornerBox32 k{false, 0, 0, 0, 0};
  if (!h.UseCornerBox || !In32Bits(h.CornerBox.MinX) || !In32Bits(h.CornerBox.MaxX) ||
      !In32Bits(h.CornerBox.MinY) || !In32Bits(h.CornerBox.MaxY))
    return k;
  k.Applies = true;
  k.MinX = static_cast<int32_t>(h.CornerBox.MinX);
  k.MaxX = static_cast<int32_t>(h.CornerBox.MaxX);
  k.MinY = static_cast<int32_t>(h.CornerBox.MinY);
  k.MaxY = static_cast<int32_t>(h.CornerBox.MaxY);
  return k;
}

// Whether one of the points of xy[0..2 count - 1] lies in the box: the comparisons of all of
// them gathered, with no decision per point; four points at a time where
// the processor has the 16-byte integer operations.
[[gnu::always_inline]] inline bool AnyInBox(const CornerBox32& k, const int32_t* xy,
                                            int32_t count) {
  uint32_t any = 0;
  int32_t j = 0;
#if defined(__SSE2__)
  const __m128i low = _mm_set_epi32(k.MinY, k.MinX, k.MinY, k.MinX);
  const __m128i high = _mm_set_epi32(k.MaxY, k.MaxX, k.MaxY, k.MaxX);
  __m128i inside = _mm_setzero_si128();
  for (; j + 4 <= count; j += 4) {
    for (int half = 0; half < 2; half++) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xy + 2 * j + 4 * half));
      // All ones in a coordinate's lane where it lies outside its range;
      // then in both lanes of a point where either does.
      const __m128i out = _mm_or_si128(_mm_cmpgt_epi32(low, v), _mm_cmpgt_epi32(v, high));
      const __m128i point = _mm_or_si128(out, _mm_shuffle_epi32(out, 0xB1));
      inside = _mm_or_si128(inside, _mm_andnot_si128(point, _mm_set1_epi32(-1)));
    }
  }
  any = static_cast<uint32_t>(_mm_movemask_epi8(inside));
#endif
  for (; j < count; j++)
    any |= static_cast<uint32_t>((xy[2 * j] >= k.MinX) & (xy[2 * j] <= k.MaxX) &
                                 (xy[2 * j + 1] >= k.MinY) & (xy[2 * j + 1] <= k.MaxY));
  return any != 0;
}

#if defined(__SSE2__)
// MaybeInside<false> for the points of xy[0..2 count - 1], count even, two at a
// time in the two lanes of the vector doubles, the corners' box left to the
// caller: nonzero when one of them may lie inside.
[[gnu::always_inline]] inline uint32_t PairsMaybeInside(const PreparedTriangle& h,
                                                        const int32_t* xy, int32_t count) {
  __m128d maybe = _mm_setzero_pd();
  for (int32_t j = 0; j < count; j += 2) {
    // x0 y0 x1 y1 as x0 x1 y0 y1, then each pair into doubles: exact.
    const __m128i v =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(xy + 2 * j)), 0xD8);
    const __m128d x = _mm_cvtepi32_pd(v);
    const __m128d y = _mm_cvtepi32_pd(_mm_unpackhi_epi64(v, v));
    __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (int i = 0; i < 3; i++) {
      const __m128d cross =
          _mm_sub_pd(_mm_mul_pd(_mm_set1_pd(h.Dx[i]), _mm_sub_pd(y, _mm_set1_pd(h.Y0[i]))),
                     _mm_mul_pd(_mm_set1_pd(h.Dy[i]), _mm_sub_pd(x, _mm_set1_pd(h.X0[i]))));
      all = _mm_and_pd(all, _mm_cmpge_pd(cross, _mm_set1_pd(-h.ErrorBound[i])));
    }
    maybe = _mm_or_pd(maybe, all);
  }
  return static_cast<uint32_t>(_mm_movemask_pd(maybe));
}
#endif

// The first j in k..end-1 for which InTriangleUnchecked(h, p_j) holds, or
// end: a block that the gathered look let through, decided point by point.
[[gnu::always_inline]] inline int32_t FirstInsideOfBlock(const PreparedTriangle& h,
                                                         const int32_t* xy, int32_t k,
                                                         int32_t end) {
  for (int32_t j = k; j < end; j++)
    if (InTriangleUnchecked(h, PointOf(xy + 2 * j))) return j;
  return end;
}

#if defined(KV_WIDE_SCANS)
// The same looks with the 32-byte integer and double operations, where the
// processor has them (WideScans): eight coordinates, four points, at a time.

// AnyInBox for count a multiple of 4. A coordinate v lies in [min, max]
// exactly when v - min, taken without sign, is at most max - min: one
// comparison a coordinate, of the biased values, as there is no comparison
// without sign. A point is inside when neither of its lanes is out; the
// lanes are gathered by AND, so that a lane that stays clear names a point
// inside.
__attribute__((target("avx2"))) bool AnyInBoxWide(const CornerBox32& k, const int32_t* xy,
                                                  int32_t count) {
  const __m256i low = _mm256_set_epi32(k.MinY, k.MinX, k.MinY, k.MinX, k.MinY, k.MinX, k.MinY,
                                       k.MinX);
  const int32_t bias = INT32_MIN;
  const int32_t spanX = static_cast<int32_t>(static_cast<uint32_t>(k.MaxX) -
                                             static_cast<uint32_t>(k.MinX)) ^ bias;
  const int32_t spanY = static_cast<int32_t>(static_cast<uint32_t>(k.MaxY) -
                                             static_cast<uint32_t>(k.MinY)) ^ bias;
  const __m256i span = _mm256_set_epi32(spanY, spanX, spanY, spanX, spanY, spanX, spanY, spanX);
  const __m256i flip = _mm256_set1_epi32(bias);
  __m256i out = _mm256_set1_epi32(-1);
  for (int32_t j = 0; j < count; j += 4) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + 2 * j));
    const __m256i apart =
        _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_sub_epi32(v, low), flip), span);
    out = _mm256_and_si256(out, _mm256_or_si256(apart, _mm256_srli_epi64(apart, 32)));
  }
  // The low lane of every point: clear where a point lay inside.
  return (_mm256_movemask_ps(_mm256_castsi256_ps(out)) & 0x55) != 0x55;
}

// PairsMaybeInside four points at a time, count a multiple of 4. The
// products are rounded one by one (no fused multiply-add is asked for), as
// the bound assumes at most.
__attribute__((target("avx2"))) uint32_t FoursMaybeInside(const PreparedTriangle& h,
                                                          const int32_t* xy, int32_t count) {
  const __m256i apart = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  __m256d maybe = _mm256_setzero_pd();
  for (int32_t j = 0; j < count; j += 4) {
    const __m256i v = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xy + 2 * j)), apart);
    const __m256d x = _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
    const __m256d y = _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
    __m256d all = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
    for (int i = 0; i < 3; i++) {
      const __m256d cross = _mm256_sub_pd(
          _mm256_mul_pd(_mm256_set1_pd(h.Dx[i]), _mm256_sub_pd(y, _mm256_set1_pd(h.Y0[i]))),
          _mm256_mul_pd(_mm256_set1_pd(h.Dy[i]), _mm256_sub_pd(x, _mm256_set1_pd(h.X0[i]))));
      all = _mm256_and_pd(all, _mm256_cmp_pd(cross, _mm256_set1_pd(-h.ErrorBound[i]), _CMP_GE_OQ));
    }
    maybe = _mm256_or_pd(maybe, all);
  }
  return static_cast<uint32_t>(_mm256_movemask_pd(maybe));
}

// Blocks passed over without the look at the corners' box after a block
// that held a point in it: where the points lie in that box throughout
// (about a third of them, or almost all), nearly every block holds one,
// and the look at the box only adds to the first look, which decides alone.
const int32_t kBoxRest = 3;

// FirstInside with the wide looks: the corners' box, then the first look (or
// the exact products where the first look does not apply), each for a whole
// block, and the exact test point by point in a block that may hold a point
// inside.
__attribute__((target("avx2"))) int32_t FirstInsideWide(const PreparedTriangle& h,
                                                        const int32_t* xy, int32_t count) {
  const CornerBox32 cornerBox = CornerBox32Of(h);
  int32_t boxRest = 0;
  int32_t k = 0;
  while (k < count) {
    const int32_t end = count - k < kBlock ? count : k + kBlock;
    const int32_t fours = (end - k) & ~3;
    const bool lookAtBox = cornerBox.Applies && boxRest == 0;
    if (boxRest > 0) boxRest--;
    if (lookAtBox) {
      const bool inBox = AnyInBoxWide(cornerBox, xy + 2 * k, fours) ||
                         AnyInBox(cornerBox, xy + 2 * (k + fours), end - k - fours);
      if (!inBox) {
        k = end;
        continue;
      }
      boxRest = kBoxRest;
    }
    // The first look lets every point inside through, with the box or
    // without it; where the box does not lie in 32 bits, it is taken point
    // by point with the first look, as by FirstInside.
    uint32_t any = 0;
    int32_t j = k;
    if (h.FirstLook && (cornerBox.Applies || !h.UseCornerBox)) {
      any = FoursMaybeInside(h, xy + 2 * k, fours);
      j = k + fours;
    }
    if (h.FirstLook) {
      for (; j < end; j++) any |= MaybeInside<false>(h, xy + 2 * j);
    } else {
      for (; j < end; j++) any |= MaybeInside<true>(h, xy + 2 * j);
    }
    if (any != 0) {
      const int32_t found = FirstInsideOfBlock(h, xy, k, end);
      if (found < end) return found;
    }
    k = end;
  }
  return count;
}
#endif

template <bool exact>
int32_t FirstInside(const PreparedTriangle& h, const int32_t* xy, int32_t count) {
  // A block that no point of holds in the corners' box is passed over after
  // the cheaper look at the box alone: where most points lie outside it,
  // most blocks are, and no product is formed.
  const CornerBox32 cornerBox = CornerBox32Of(h);
  int32_t k = 0;
  while (k < count) {
    const int32_t end = count - k < kBlock ? count : k + kBlock;
    if (cornerBox.Applies && !AnyInBox(cornerBox, xy + 2 * k, end - k)) {
      k = end;
      continue;
    }
    uint32_t any = 0;
    int32_t j = k;
#if defined(__SSE2__)
    // The first look two points at a time; the box, where it applies, was
    // looked at for the block already.
    if (!exact && (cornerBox.Applies || !h.UseCornerBox)) {
      const int32_t pairs = (end - k) & ~1;
      any = PairsMaybeInside(h, xy + 2 * k, pairs);
      j = k + pairs;
    }
#endif
    for (; j < end; j++) any |= MaybeInside<exact>(h, xy + 2 * j);
    if (any != 0) {
      const int32_t found = FirstInsideOfBlock(h, xy, k, end);
      if (found < end) return found;
    }
    k = end;
  }
  return count;
}

}  // namespace

int32_t FirstInTriangleUnchecked(const PreparedTriangle& h, const int32_t* xy, int32_t count) {
  // The first look stands in for the products only where it applies: h.FirstLook
  // is set only where the caller asked for it (FirstLookPays: on 32-bit
  // processors, and where the scans are wide).
#if defined(KV_WIDE_SCANS)
  if (WideScans()) return FirstInsideWide(h, xy, count);
#endif
  return h.FirstLook ? FirstInside<false>(h, xy, count) : FirstInside<true>(h, xy, count);
}

// --- Segment intersection ---------------------------------------------------

bool Metszik(const Pont& p1, const Pont& p2, const Pont& p3, const Pont& p4) {
  // All four signs first: an overflow in the last ends the run even when the
  // first two would already decide.
  int32_t d1 = Irany(p1, p2, p3);
  int32_t d2 = Irany(p1, p2, p4);
  int32_t d3 = Irany(p3, p4, p1);
  int32_t d4 = Irany(p3, p4, p2);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  if (d1 == 0 && Kozte(p1, p2, p3)) return true;
  if (d2 == 0 && Kozte(p1, p2, p4)) return true;
  if (d3 == 0 && Kozte(p3, p4, p1)) return true;
  if (d4 == 0 && Kozte(p3, p4, p2)) return true;
  return false;
}

bool Metszik(const Szakasz& s1, const Szakasz& s2) {
  return Metszik(s1.KezdoPont, s1.VegPont, s2.KezdoPont, s2.VegPont);
}

// --- Point in polygon -------------------------------------------------------

int32_t SokszogHelyzet(const PontHalmaz& P, int32_t n, const Pont& q) {
  CheckCount(n);
  // The lower level: the greatest vertex y strictly below q. "None yet" is
  // held as q.y itself, which no vertex below q can equal.
  int64_t level = q.y;
  int64_t least_x = P[0].x;
  for (int32_t i = 0; i < n; i++) {
    if (P[i].y < q.y && (level == q.y || P[i].y > level)) level = P[i].y;
    if (P[i].x < least_x) least_x = P[i].x;
  }

  if (level == q.y) {
    // Nothing below q: q is on the border or outside.
    for (int32_t i = 0; i < n; i++) {
      int32_t j = CheckedAdd32(i, 1) % n;
      if (RajtaVan(P[i], P[j], q)) return 0;
    }
    return 1;
  }

  // The far point: left of every vertex, at the lower level. No vertex lies
  // on the segment from it to q except q itself, so every crossing is proper.
  Pont far;
  far.x = CheckedSub64(least_x, 1);
  far.y = level;
  far.Sorszam = 0;

  int32_t crossings = 0;
  for (int32_t i = 0; i < n; i++) {
    int32_t j = CheckedAdd32(i, 1) % n;
    if (RajtaVan(P[i], P[j], q)) return 0;
    if (Irany(P[i], P[j], far) * Irany(P[i], P[j], q) < 0 &&
        Irany(far, q, P[i]) * Irany(far, q, P[j]) < 0) {
      crossings = CheckedAdd32(crossings, 1);
    }
  }
  return crossings % 2 != 0 ? -1 : 1;
}

// --- Angular order ----------------------------------------------------------

bool Kozelebb(const Pont& P, const Pont& A, const Pont& B) {
  if (AbsDiff(A.x, P.x) < AbsDiff(B.x, P.x)) return true;
  return AbsDiff(A.y, P.y) < AbsDiff(B.y, P.y);
}

int32_t SzogHasonlit(const Pont& P, const Pont& A, const Pont& B) {
  if (SameCoordinates(A, B)) return 0;
  int32_t r = Irany(P, A, B);
  if (r > 0) return -1;
  if (r == 0 && Kozelebb(P, A, B)) return -1;
  return 1;
}

int32_t TeljesSzogHasonlit(const Pont& P, const Pont& A, const Pont& B) {
  if (SameCoordinates(A, B)) return 0;
  int32_t r = Irany(P, A, B);
  if (r == -1) {
    if (A.y > P.y) return 1;
    if (B.y > P.y) return -1;
    return 1;
  }
  if (r == 1) {
    if (A.y <= P.y) return -1;
    if (B.y > P.y) return -1;
    return 1;
  }
  // Collinear with P.
  if (Kozte(P, B, A)) return -1;  // A on the closed segment P B, A = P included
  if (!Kozte(A, B, P)) return 1;  // B strictly between P and A
  // B equal to P with A elsewhere: P comes first, as it does whenever A is
  // the pivot-equal point, so that a sort gets a consistent three-way
  // answer. The opposite-sides rule below would instead order P against A
  // by A's side.
  if (SameCoordinates(B, P)) return 1;
  // A and B on opposite sides of P: the lower half, with the left ray,
  // comes first.
  if (A.y < P.y) return -1;
  if (A.y > P.y) return 1;
  return A.x < P.x ? -1 : 1;
}

// --- Sorting and convex hull ------------------------------------------------

namespace {

// A comes strictly before B around the pivot S[0] of the array being sorted.
inline bool Elobb(const PontHalmaz& S, const Pont& A, const Pont& B) {
  return SzogHasonlit(S[0], A, B) == -1;
}

// Sift-down of the heap over positions i..m of S (root at 1, children of k
// at 2k and 2k + 1) in the order of Elobb: a parent never comes strictly
// before a child, so the root holds a point that comes last.
void Sullyeszt(PontHalmaz& S, int32_t i, int32_t m) {
  Pont x = S[i];
  int32_t k = i;
  int32_t j = CheckedMul32(2, i);
  while (j <= m) {
    // The right child only when the left comes strictly before it: between
    // equal children the left one moves up.
    if (j < m && Elobb(S, S[j], S[CheckedAdd32(j, 1)])) j = CheckedAdd32(j, 1);
    if (!Elobb(S, x, S[j])) break;
    S[k] = S[j];
    k = j;
    j = CheckedMul32(2, j);
  }
  S[k] = x;
}

void Exchange(Pont& a, Pont& b) {
  Pont t = a;
  a = b;
  b = t;
}

}  // namespace

void Rendez(PontHalmaz& S, int32_t n) {
  CheckCount(n);
  // The pivot: least x, then least y; strict comparisons keep the first of
  // several least points.
  int32_t p = 0;
  for (int32_t i = 1; i < n; i++) {
    if (S[i].x < S[p].x || (S[i].x == S[p].x && S[i].y < S[p].y)) p = i;
  }
  if (p != 0) Exchange(S[0], S[p]);

  int32_t last = CheckedSub32(n, 1);
  for (int32_t i = last / 2; i >= 1; i--) Sullyeszt(S, i, last);
  for (int32_t i = last; i >= 2; i--) {
    Exchange(S[1], S[i]);
    Sullyeszt(S, 1, CheckedSub32(i, 1));
  }
}

int32_t KonvexBurok(PontHalmaz& S, int32_t n) {
  Rendez(S, n);
  // Fewer than two points: no scan can start, and the points as they are
  // (none, or the single one) are their own hull.
  if (n < 2) return n;
  int32_t t = 1;
  for (int32_t i = 2; i < n; i++) {
    // Pop every corner where the path does not turn strictly left; S[1] is
    // never popped.
    while (t > 1 && Irany(S[CheckedSub32(t, 1)], S[t], S[i]) <= 0) t = CheckedSub32(t, 1);
    t = CheckedAdd32(t, 1);
    Exchange(S[t], S[i]);
  }
  return CheckedAdd32(t, 1);
}
