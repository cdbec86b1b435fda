// An exact model of the 80-bit extended format (64-bit significand, 15-bit
// exponent, gradual underflow), built from integers only: every operation
// forms its exact result as an integer times a power of two, then rounds it
// to nearest, ties to even. The fuzz targets compare the reader's reals with
// it bit for bit, so it must never borrow the machine's floating point.
#ifndef FUZZ_EXT_MODEL_H
#define FUZZ_EXT_MODEL_H

#include <stdint.h>

// The value (-1)^Negative * Significand * 2^Exponent. A normal value has a
// significand in [2^63, 2^64); a subnormal one a smaller significand at the
// lowest exponent; zero has significand 0.
struct Ext {
  bool Negative;
  uint64_t Significand;
  int32_t Exponent;
};

// The outcome of one rounded operation: the value, or an overflow of the
// format (the result's magnitude rounds beyond the largest finite value).
struct ExtResult {
  bool Overflow;
  Ext Value;
};

Ext ExtZero();
Ext ExtFromUnsigned(uint64_t value);

// Both operands are finite. Division by zero is outside the model.
ExtResult ExtModelMul(const Ext& a, const Ext& b);
ExtResult ExtModelDiv(const Ext& a, const Ext& b);
// Both operands non-negative: the only sums the reader forms.
ExtResult ExtModelAddNonNegative(const Ext& a, const Ext& b);

// The ten bytes of the value in the x87 memory layout: significand with its
// explicit integer bit, little endian, then sign and biased exponent.
void ExtToBytes(const Ext& value, uint8_t bytes[10]);

#endif
