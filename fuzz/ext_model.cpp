#include "fuzz/ext_model.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

typedef unsigned __int128 u128;

// The significand of the smallest normal value sits at this exponent; so do
// all subnormal ones: 2^-16382 = 2^63 * 2^-16445.
const int32_t kMinExponent = -16445;
// The largest finite value is (2^64 - 1) * 2^16320, just below 2^16384.
const int32_t kMaxExponent = 16320;
const u128 kTwo63 = static_cast<u128>(1) << 63;
const u128 kTwo64 = static_cast<u128>(1) << 64;

[[noreturn]] void ModelBug(const char* what) {
  fprintf(stderr, "extended model: %s\n", what);
  abort();
}

int BitLength(u128 n) {
  int bits = 0;
  while (n != 0) {
    n >>= 1;
    bits++;
  }
  return bits;
}

// Rounds (n + f) * 2^exponent to the format, where 0 <= f < 1 and f > 0
// exactly when `sticky`. Callers that pass a sticky remainder give n at
// least 66 bits, so that it lies below the rounding bit.
ExtResult Round(u128 n, bool sticky, int32_t exponent, bool negative) {
  ExtResult r;
  r.Overflow = false;
  r.Value.Negative = negative;
  r.Value.Significand = 0;
  r.Value.Exponent = kMinExponent;
  if (n == 0) {
    if (sticky) ModelBug("sticky bits without a value");
    return r;
  }
  int shift = BitLength(n) - 64;
  int32_t e = exponent + shift;
  if (e < kMinExponent) {
    shift += kMinExponent - e;
    e = kMinExponent;
  }
  u128 m;
  if (shift <= 0) {
    if (sticky) ModelBug("sticky bits inside the significand");
    m = n << -shift;
  } else if (shift > 128) {
    m = 0;  // below half of the smallest subnormal
  } else {
    m = shift == 128 ? 0 : n >> shift;
    u128 rest = shift == 128 ? n : n - (m << shift);
    u128 half = static_cast<u128>(1) << (shift - 1);
    bool up = rest > half || (rest == half && (sticky || (m & 1) != 0));
    if (up) {
      m += 1;
      if (m == kTwo64) {
        m = kTwo63;
        e += 1;
      }
    }
  }
  if (m >= kTwo63 && e > kMaxExponent) {
    r.Overflow = true;
    return r;
  }
  r.Value.Significand = static_cast<uint64_t>(m);
  r.Value.Exponent = m == 0 ? kMinExponent : e;
  return r;
}

// The same value with its significand shifted up to 64 bits (subnormals
// included: the exponent may then go below the format's lowest).
void Normalise(const Ext& a, u128& m, int32_t& e) {
  m = a.Significand;
  e = a.Exponent;
  if (m == 0) ModelBug("normalising zero");
  while (m < kTwo63) {
    m <<= 1;
    e -= 1;
  }
}

}  // namespace

Ext ExtZero() {
  Ext z;
  z.Negative = false;
  z.Significand = 0;
  z.Exponent = kMinExponent;
  return z;
}

Ext ExtFromUnsigned(uint64_t value) { return Round(value, false, 0, false).Value; }

ExtResult ExtModelMul(const Ext& a, const Ext& b) {
  u128 n = static_cast<u128>(a.Significand) * b.Significand;
  return Round(n, false, a.Exponent + b.Exponent, a.Negative != b.Negative);
}

ExtResult ExtModelDiv(const Ext& a, const Ext& b) {
  if (b.Significand == 0) ModelBug("division by zero");
  bool negative = a.Negative != b.Negative;
  if (a.Significand == 0) return Round(0, false, 0, negative);
  u128 ma, mb;
  int32_t ea, eb;
  Normalise(a, ma, ea);
  Normalise(b, mb, eb);
  // Long division, one quotient bit at a time: q = floor(ma * 2^66 / mb),
  // between 2^65 and 2^67, with the remainder as the sticky bit.
  u128 q = 0;
  u128 rest = ma;
  for (int bit = 0; bit <= 66; bit++) {
    if (bit > 0) rest <<= 1;
    q <<= 1;
    if (rest >= mb) {
      rest -= mb;
      q |= 1;
    }
  }
  return Round(q, rest != 0, ea - eb - 66, negative);
}

ExtResult ExtModelAddNonNegative(const Ext& a, const Ext& b) {
  if (a.Negative || b.Negative) ModelBug("negative addend");
  if (a.Significand == 0) return Round(b.Significand, false, b.Exponent, false);
  if (b.Significand == 0) return Round(a.Significand, false, a.Exponent, false);
  const Ext& big = a.Exponent >= b.Exponent ? a : b;
  const Ext& small = a.Exponent >= b.Exponent ? b : a;
  int32_t gap = big.Exponent - small.Exponent;
  if (gap <= 62) {
    u128 n = (static_cast<u128>(big.Significand) << gap) + small.Significand;
    return Round(n, false, small.Exponent, false);
  }
  // The smaller addend lies wholly below the larger one's significand:
  // keep 62 bits of room and fold what falls off into the sticky bit.
  int32_t drop = gap - 62;
  u128 part = drop >= 64 ? 0 : small.Significand >> drop;
  bool sticky = drop >= 64 ? small.Significand != 0
                           : (small.Significand & ((static_cast<uint64_t>(1) << drop) - 1)) != 0;
  u128 n = (static_cast<u128>(big.Significand) << 62) + part;
  return Round(n, sticky, big.Exponent - 62, false);
}

void ExtToBytes(const Ext& value, uint8_t bytes[10]) {
  uint64_t m = value.Significand;
  uint32_t biased = 0;
  if (m >= static_cast<uint64_t>(kTwo63)) biased = static_cast<uint32_t>(value.Exponent + 63 + 16383);
  for (int i = 0; i < 8; i++) bytes[i] = static_cast<uint8_t>(m >> (8 * i));
  uint32_t top = biased | (value.Negative ? 0x8000u : 0u);
  bytes[8] = static_cast<uint8_t>(top);
  bytes[9] = static_cast<uint8_t>(top >> 8);
}
