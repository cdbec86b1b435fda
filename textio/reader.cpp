// The text reader. Every read works straight in the file's 256-byte buffer
// and refills it through Fill whenever it is used up, so tokens, runs of
// blanks and lines may span any number of refills. The reader keeps no
// state between operations: everything lives in the TextFile and in
// ErrorNumber.
#include "textio/reader.h"

#include <stddef.h>
#include <string.h>

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/error_number.h"
#include "textio/extended.h"

namespace {

const uint8_t kTab = 9;
const uint8_t kLineFeed = 10;
const uint8_t kCarriageReturn = 13;
const uint8_t kSpace = 32;

// One operation's walk through a file. Once a Fill has obtained no byte
// (the end of the data, or a failed platform read that stored its number)
// the file counts as ended for the rest of the operation: it is not asked
// again, so a failed read is not retried behind the caller's back and a
// pipe or console at its end is not read a second time.
struct Scan {
  TextFile* file;
  bool ended;
};

Scan StartScan(TextFile& file) {
  Scan scan;
  scan.file = &file;
  scan.ended = false;
  return scan;
}

// The buffer is used up: one refill, unless the file already ended in this
// operation. Kept out of line, as it is taken once per buffer, so that the
// per-byte paths that test for it stay small.
[[gnu::noinline]] bool Refill(Scan& scan) {
  if (scan.ended) return false;
  TextFile& file = *scan.file;
  Fill(file);
  if (file.Position < file.DataEnd) return true;
  scan.ended = true;
  return false;
}

// True when a byte stands at Position, refilling the buffer once it is used
// up; false when the file is at its end.
inline bool HasByte(Scan& scan) {
  if (scan.file->Position < scan.file->DataEnd) return true;
  return Refill(scan);
}

uint8_t Current(const Scan& scan) {
  return scan.file->Buffer[scan.file->Position];
}

void Consume(Scan& scan) { scan.file->Position++; }

// Blanks are 0..25 and 27..32; 26 is the end marker; every byte above 32
// belongs to a token.
bool IsBlank(uint8_t byte) { return byte <= kSpace && byte != kEndMarker; }
bool IsTokenByte(uint8_t byte) { return byte > kSpace; }
bool IsLineEnd(uint8_t byte) {
  return byte == kLineFeed || byte == kCarriageReturn;
}

// True when the file is at its end or an end marker stands at Position:
// where every numeric read and SkipLine stops.
inline bool AtDataEnd(Scan& scan) {
  return !HasByte(scan) || Current(scan) == kEndMarker;
}

// Blanks are skipped by streaming through the buffer; a refill comes only
// when the buffer is used up and another byte is needed.
bool SkipBlanksIn(Scan& scan) {
  if (AtDataEnd(scan)) return false;
  TextFile& file = *scan.file;
  for (;;) {
    int32_t p = file.Position;
    const int32_t end = file.DataEnd;
    while (p < end && IsBlank(file.Buffer[p])) p++;
    file.Position = p;
    // A token byte or an end marker stands at Position, or the file ended.
    if (p < end || !HasByte(scan)) return true;
  }
}

// Eight bytes of the buffer as one word, the first byte lowest: the
// platforms built for (x86 and x86-64) are little-endian.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the digit scan reads little-endian words");
uint64_t LoadEight(const uint8_t* bytes) {
  uint64_t word;
  memcpy(&word, bytes, sizeof word);
  return word;
}

// Where the run of token bytes (above 32) that starts at `p` ends, `stop`
// at the latest: eight bytes at a time while eight lie before `stop`. A
// byte is no token byte when its high bit is clear and its low seven bits
// are below 33; adding 95 to them sets the high bit exactly from 33 on,
// with no carry out of the byte.
int32_t TokenRunEnd(const uint8_t* buffer, int32_t p, int32_t stop) {
  while (stop - p >= 8) {
    const uint64_t word = LoadEight(buffer + p);
    const uint64_t blanks =
        ~(((word & 0x7F7F7F7F7F7F7F7Fu) + 0x5F5F5F5F5F5F5F5Fu) | word) & 0x8080808080808080u;
    if (blanks != 0) return p + (__builtin_ctzll(blanks) >> 3);
    p += 8;
  }
  while (p < stop && IsTokenByte(buffer[p])) p++;
  return p;
}

void ReadTokenIn(Scan& scan, ByteString& token) {
  if (token.Length >= kMaxStringLength) return;
  if (AtDataEnd(scan)) return;
  TextFile& file = *scan.file;
  // The first byte is taken whatever it is (only the end of the data stops
  // a token before it begins); the rest only while they are token bytes.
  token.Bytes[token.Length++] = file.Buffer[file.Position++];
  for (;;) {
    // A token that fills its 255 bytes ends here; further token bytes stay
    // in the file for the next read, and no refill looks behind it.
    if (token.Length >= kMaxStringLength) return;
    int32_t p = file.Position;
    const int32_t end = file.DataEnd;
    const int32_t room = kMaxStringLength - token.Length;
    const int32_t stop = end - p < room ? end : p + room;
    const int32_t runEnd = TokenRunEnd(file.Buffer, p, stop);
    memcpy(token.Bytes + token.Length, file.Buffer + p, static_cast<size_t>(runEnd - p));
    token.Length = static_cast<uint8_t>(token.Length + (runEnd - p));
    p = runEnd;
    file.Position = p;
    if (token.Length >= kMaxStringLength || p < end) return;
    if (!HasByte(scan)) return;
  }
}

// True when all eight bytes are "0" to "9": every high half-byte is 3, and
// adding 6 lifts none of them out of it (bytes 0x3A to 0x3F would). No
// carry crosses a byte unless some byte already fails the first test.
bool IsEightDigits(uint64_t word) {
  const uint64_t highHalves = 0xF0F0F0F0F0F0F0F0u;
  return ((word & highHalves) | (((word + 0x0606060606060606u) & highHalves) >> 4)) ==
         0x3333333333333333u;
}

// The value of eight decimal digits, the first the most significant: pairs,
// then fours, then the eight combined by multiplications within the word.
uint32_t ValueOfEightDigits(uint64_t word) {
  word -= 0x3030303030303030u;
  word = word * 10 + (word >> 8);
  const uint64_t mask = 0x000000FF000000FFu;
  const uint64_t pairsTimes = 100 + (1000000ull << 32);
  const uint64_t foursTimes = 1 + (10000ull << 32);
  word = ((word & mask) * pairsTimes + ((word >> 16) & mask) * foursTimes) >> 32;
  return static_cast<uint32_t>(word);
}

// Room that the quick read of a number needs in the buffer: one blank, a
// sign and sixteen bytes of digits.
const int32_t kQuickWindow = 18;

#if defined(__SSE2__)
// The largest magnitude of a number of base 10, positive and negative,
// times 10^k, saturated at the largest 64-bit value: the limit for a
// number read as its digits followed by k zeros.
constexpr uint64_t ScaledLimit(uint64_t limit, int k) {
  for (int i = 0; i < k; i++) {
    if (limit > UINT64_MAX / 10) return UINT64_MAX;
    limit *= 10;
  }
  return limit;
}

// The inverse of 5^k modulo 2^32 (5 is odd, so it has one): multiplying a
// multiple of 5^k by it divides it exactly, modulo 2^32.
constexpr uint32_t InverseOfFivePower(int k) {
  uint32_t power = 1;
  for (int i = 0; i < k; i++) power *= 5;
  uint32_t inverse = power;  // correct to 3 bits; each step doubles them
  for (int i = 0; i < 5; i++) inverse *= 2 - power * inverse;
  return inverse;
}

struct QuickTables {
  uint64_t Limit[34];  // the positive limit for k = 0..16, then the negative one
  uint32_t Inverse[17];
};

constexpr QuickTables MakeQuickTables() {
  QuickTables t{};
  for (int k = 0; k <= 16; k++) {
    t.Limit[k] = ScaledLimit(2147483647u, k);
    t.Limit[17 + k] = ScaledLimit(2147483648u, k);
    t.Inverse[k] = InverseOfFivePower(k);
  }
  return t;
}

constexpr QuickTables kQuick = MakeQuickTables();
static_assert(static_cast<uint32_t>(kQuick.Inverse[15] * static_cast<uint32_t>(30517578125u)) == 1u,
              "inverse of 5^15 modulo 2^32");

// Sixteen zeros, sixteen 0xFF bytes and sixteen zeros: from kMask + 32 -
// count, sixteen bytes of which the first `count` are 0xFF; from kMask +
// count, sixteen of which the last `count` are.
const uint8_t kMask[48] = {0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                           0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The "0" to "9" bytes of 16, as the bits of a mask: they become 118 to 127
// as signed bytes, and every other byte falls below 118.
inline uint32_t DigitBytes(__m128i bytes) {
  const __m128i lifted = _mm_add_epi8(bytes, _mm_set1_epi8(70));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(lifted, _mm_set1_epi8(117))));
}

// Decimal digits are turned into a value in lanes: the 16 bytes that hold
// them, those that are not the number's digits set to 0, are combined by
// multiply-adds of neighbouring lanes into pairs, fours and eights of
// digits. The two eights give a value V below 10^16, exact, leading zeros
// included: the number itself when the digits stand at the end of the 16
// bytes, the number times 10^k when `count` of them stand at the start and
// k = 16 - count zeros follow.

// The pairs of digits in 16-bit lanes, from 16 bytes and the mask of the
// digits among them. A lane holds a pair as a + 256 b, a the first digit;
// times 1 + 256 * 10 it is a + 256 (10 a + b) modulo 2^16, with no carry
// out of the low byte (a < 10) and 10 a + b below 256: the pair is the
// high byte.
inline __m128i PairsOfDigits(__m128i bytes, __m128i keep) {
  const __m128i d = _mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), keep);
  // The multiplier is hidden from the compiler, which would otherwise make
  // the multiplication four shifts and additions: more vector operations
  // than the one multiply, where those are what a point line is short of.
  __m128i times = _mm_set1_epi16(0x0A01);
  __asm__("" : "+x"(times));
  return _mm_srli_epi16(_mm_mullo_epi16(d, times), 8);
}

// `count` digits (1 to 15) at the start of the 16 bytes from `digits`.
inline __m128i DigitPairs(const uint8_t* digits, int count) {
  return PairsOfDigits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMask + 32 - count)));
}

// Fours of digits in 32-bit lanes.
inline __m128i DigitFours(const uint8_t* digits, int count) {
  return _mm_madd_epi16(DigitPairs(digits, count), _mm_set1_epi32(0x00010064));
}

// The number from V for digits at the start: false when it exceeds the
// limit of base 10 with its sign, which is held against V scaled by 10^k;
// else the number itself, V / 2^k times the inverse of 5^k modulo 2^32,
// which is exact within the limit. The sign is taken by arithmetic, not by
// a decision: signs of coordinates come in no order that a processor could
// foresee.
inline bool ValueOfScaled(uint64_t scaled, int count, bool negative, int32_t& value) {
  const int k = 16 - count;
  const uint32_t minus = negative ? 1u : 0u;
  if (scaled > kQuick.Limit[k + 17 * static_cast<int>(minus)]) return false;
  const uint32_t bits = static_cast<uint32_t>(scaled >> k) * kQuick.Inverse[k];
  value = static_cast<int32_t>((bits ^ (0u - minus)) + minus);
  return true;
}

// One number's digits: false when it exceeds the limit.
inline bool DigitsValue(const uint8_t* digits, int count, bool negative, int32_t& value) {
  const __m128i fours = DigitFours(digits, count);
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
  const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
  const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return ValueOfScaled(static_cast<uint64_t>(high) * 100000000u + low, count, negative, value);
}

// `count` digits (1 to 15) that end just before `end`, where the 16 bytes
// before `end` may be loaded: they stand at the end of the 16 bytes.
inline __m128i DigitPairsEndingAt(const uint8_t* end, int count) {
  return PairsOfDigits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMask + count)));
}

// Two numbers whose digits end just before xEnd and yEnd, their eights
// combined in one register: false when either exceeds its limit.
[[gnu::always_inline]] inline bool TwoNumbersEndingAt(const uint8_t* xEnd, int xCount,
                                                      bool xNegative, const uint8_t* yEnd,
                                                      int yCount, bool yNegative,
                                                      __m128i& values) {
  const __m128i hundreds = _mm_set1_epi32(0x00010064);
  const __m128i eights = _mm_madd_epi16(
      _mm_packs_epi32(_mm_madd_epi16(DigitPairsEndingAt(xEnd, xCount), hundreds),
                      _mm_madd_epi16(DigitPairsEndingAt(yEnd, yCount), hundreds)),
      _mm_set1_epi32(0x00012710));
  // The eights are x's high and low, y's high and low: the magnitudes,
  // below 10^16, in the two 64-bit lanes.
  const __m128i magnitudes =
      _mm_add_epi64(_mm_mul_epu32(eights, _mm_set1_epi32(100000000)), _mm_srli_epi64(eights, 32));
  // Both limits at once: limit - magnitude is negative in the lane that
  // exceeds its limit, which no wrap-around can hide at these sizes.
  const __m128i minus = _mm_set_epi64x(yNegative ? 1 : 0, xNegative ? 1 : 0);
  const __m128i over =
      _mm_sub_epi64(_mm_add_epi64(_mm_set1_epi64x(2147483647), minus), magnitudes);
  if (_mm_movemask_pd(_mm_castsi128_pd(over)) != 0) return false;
  // The signs by arithmetic: (m ^ -s) + s.
  values = _mm_add_epi64(
      _mm_xor_si128(magnitudes, _mm_sub_epi64(_mm_setzero_si128(), minus)), minus);
  return true;
}

// The values of a line as TwoNumbersEndingAt gives them into first[0] and
// second[0]. With Step 2, second is first + 1 (ReadIntegerPairs): the two
// lie side by side and go in one store.
template <int Step>
[[gnu::always_inline]] inline void StorePair(int32_t* first, int32_t* second, __m128i values) {
  if constexpr (Step == 2) {
    (void)second;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first),
                     _mm_shuffle_epi32(values, _MM_SHUFFLE(3, 1, 2, 0)));
  } else {
    first[0] = _mm_cvtsi128_si32(values);
    second[0] = _mm_cvtsi128_si32(_mm_unpackhi_epi64(values, values));
  }
}
#endif

// The common case of a number, read with no test per byte: at most one
// blank, an optional sign and one to fifteen decimal digits ended by a
// blank or an end marker, all inside the buffer, with kQuickWindow bytes of
// data from Position on. Answers false, consuming and changing nothing, for
// every other case (a second blank, a prefix, no digit, sixteen digits or
// more, another token byte behind them), which the general steps take; so
// does every processor without the 16-byte integer operations.
inline bool ReadQuickDecimal(TextFile& file, int32_t& value) {
#if defined(__SSE2__)
  const uint8_t* at = file.Buffer + file.Position;
  at += IsBlank(at[0]) ? 1 : 0;
  const bool negative = at[0] == '-';
  const uint8_t* digits = at + (negative || at[0] == '+' ? 1 : 0);
  const uint32_t stops =
      ~DigitBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits))) & 0xFFFFu;
  if (stops == 0) return false;
  const int count = __builtin_ctz(stops);
  if (count == 0 || IsTokenByte(digits[count])) return false;
  file.Position = static_cast<int32_t>(digits + count - file.Buffer);
  // Beyond the limit: the token is consumed all the same, the value is 0.
  if (!DigitsValue(digits, count, negative, value)) ErrorNumber = kErrorBadNumber;
  return true;
#else
  (void)file;
  (void)value;
  return false;
#endif
}

#if defined(__SSE2__)
// What one point line may span: the line looked at in 32 bytes, and the
// digits of either number loaded 16 at a time from anywhere in them.
const int32_t kPairWindow = 48;

// One line of the common form "ReadInteger, ReadInteger, SkipLine" at
// `window`, where the 16 bytes before it and kPairWindow bytes from it on
// may be loaded and the first `available` from it on are data: at most
// one blank, a number, exactly one blank, a number, and the line end, a
// carriage return and a line feed or a line feed alone; each number an
// optional sign and one to fifteen digits within range.
// Returns the line's length with its line end, the values as
// TwoNumbersEndingAt gives them (for StorePair); 0 for every other line.
//
// The length comes from the first line feed alone, so that the next line
// can be looked at before this one is read; the reading then only confirms
// that the line feed ends this line's form.
[[gnu::always_inline]] inline int PairLineAt(const uint8_t* window, int32_t available,
                                              __m128i& values) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16));
  const __m128i feed = _mm_set1_epi8(kLineFeed);
  const uint32_t feeds =
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, feed))) |
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, feed))) << 16;
  if (feeds == 0) return 0;
  const int lineFeed = __builtin_ctz(feeds);
  if (lineFeed >= available) return 0;
  // The bytes that are no digits; the line feed is one, and so is the last
  // of the 32 bytes, so that every run of digits ends inside them.
  const uint32_t stops = ~(DigitBytes(low) | DigitBytes(high) << 16) | 0x80000000u;
  // The first ReadInteger: at most one blank, then sign and digits. Both
  // first bytes are loaded at once, so that the one to look at for the
  // sign need not wait for the other to be read.
  const uint8_t lead = window[0];
  const uint8_t next = window[1];
  int at = IsBlank(lead) ? 1 : 0;
  const uint8_t signByte = at == 1 ? next : lead;
  const bool firstNegative = signByte == '-';
  const int firstDigits = at + (firstNegative || signByte == '+' ? 1 : 0);
  const int firstCount = __builtin_ctz(stops >> firstDigits);
  const int firstEnd = firstDigits + firstCount;
  // The second: exactly one blank behind the first number, then the same.
  // A count of 1 to 15 in one comparison: below 1 it wraps to the top.
  if (static_cast<uint32_t>(firstCount - 1) > 14u || firstEnd >= lineFeed ||
      !IsBlank(window[firstEnd]))
    return 0;
  at = firstEnd + 1;
  const bool secondNegative = window[at] == '-';
  const int secondDigits = at + (secondNegative || window[at] == '+' ? 1 : 0);
  if (secondDigits >= lineFeed) return 0;
  const int secondCount = __builtin_ctz(stops >> secondDigits);
  const int secondEnd = secondDigits + secondCount;
  // SkipLine right behind it: the line feed, or a carriage return with the
  // line feed behind it (the byte behind the digits lies in the window).
  if (static_cast<uint32_t>(secondCount - 1) > 14u ||
      lineFeed != secondEnd + (window[secondEnd] == kCarriageReturn ? 1 : 0))
    return 0;
  if (!TwoNumbersEndingAt(window + firstEnd, firstCount, firstNegative, window + secondEnd,
                          secondCount, secondNegative, values))
    return 0;
  return lineFeed + 1;
}
#endif

// The common case of a number: an optional "-" and decimal digits, starting
// at `start` inside the buffer and ended by a blank or an end marker inside
// it. The value is built while the digits are scanned, with no copy into a
// token. Answers false, consuming nothing, for every other token: a prefix,
// "+", another token byte, a token that reaches the end of the buffer (its
// end is not known without a refill) or one of 255 bytes or more; the
// general read takes those.
bool ReadDecimalInBuffer(TextFile& file, int32_t start, int32_t& value) {
  const uint8_t* buffer = file.Buffer;
  const int32_t end = file.DataEnd;
  int32_t p = start;
  const bool negative = buffer[p] == '-';
  if (negative) p++;
  const int32_t digitsStart = p;
  uint64_t magnitude = 0;
  // Eight digits at a time while eight bytes remain in the buffer (a
  // coordinate has ten), then digit by digit. Each step takes the
  // magnitude modulo 2^64, as the digit steps do.
  uint64_t eight;
  while (end - p >= 8 && IsEightDigits(eight = LoadEight(buffer + p))) {
    magnitude = magnitude * 100000000u + ValueOfEightDigits(eight);
    p += 8;
  }
  while (p < end) {
    const uint32_t digit = static_cast<uint32_t>(buffer[p]) - '0';
    if (digit > 9) break;
    // Leading zeros leave the magnitude at 0, as their skipping does; with
    // more than 19 significant digits it wraps, but such a number is
    // refused below by its count of digits alone.
    magnitude = magnitude * 10 + digit;
    p++;
  }
  if (p == end || p == digitsStart || IsTokenByte(buffer[p])) return false;
  if (p - start >= kMaxStringLength) return false;

  // Up to 10 significant digits the magnitude is exact and is held against
  // the limit; more than 10 exceed every limit of base 10.
  const int kLimitDigits = 10;
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  bool tooLarge = magnitude > limit;
  if (p - digitsStart > kLimitDigits) {
    int32_t first = digitsStart;
    while (buffer[first] == '0') first++;  // stops at the blank behind, at the latest
    if (p - first > kLimitDigits) tooLarge = true;
  }
  file.Position = p;
  if (tooLarge) {
    ErrorNumber = kErrorBadNumber;
    return true;
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<int32_t>(bits);
  return true;
}

// The common entry of the reads: the idle rule, then the mode. True when
// the operation may go on.
bool MayRead(const TextFile& file) {
  if (ErrorNumber != 0) return false;
  if (file.Mode == kWriting) {
    ErrorNumber = kErrorNotForReading;
    return false;
  }
  if (file.Mode != kReading) {
    ErrorNumber = kErrorNotOpen;
    return false;
  }
  return true;
}

// Where a conversion stands in its text: 1-based, as the reported
// positions are.
struct Cursor {
  const ByteString* text;
  int32_t position;
};

bool Remains(const Cursor& c) { return c.position <= c.text->Length; }
uint8_t At(const Cursor& c) { return c.text->Bytes[c.position - 1]; }

void SkipTabsAndSpaces(Cursor& c) {
  while (Remains(c) && (At(c) == kTab || At(c) == kSpace)) c.position++;
}

bool IsDecimalDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The digit value of a byte in bases up to 16, or -1 when it has none.
int DigitValue(uint8_t byte) {
  if (IsDecimalDigit(byte)) return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// The integer part or the fraction of a real: the decimal digits of one
// run, each taken as V = V * 10 + d, every operation rounded on its own.
// Returns how many there were; *divisor, when given, is multiplied by 10
// for each of them.
int ScanDecimalDigits(Cursor& c, long double& value, long double* divisor) {
  int digits = 0;
  while (Remains(c) && IsDecimalDigit(At(c))) {
    value = ExtAdd(ExtMul(value, 10.0L), static_cast<long double>(At(c) - '0'));
    if (divisor != nullptr) *divisor = ExtMul(*divisor, 10.0L);
    c.position++;
    digits++;
  }
  return digits;
}

// The conversions' steps. Each consumes what it takes and leaves
// c.position at the first byte it does not take; inlined into the
// conversions, so that a fatal error names them as before.

// The sign step: an optional '+' or '-'; true for '-'.
[[gnu::always_inline]] inline bool TakeSign(Cursor& c) {
  if (!Remains(c) || (At(c) != '+' && At(c) != '-')) return false;
  const bool negative = At(c) == '-';
  c.position++;
  return negative;
}

// The base prefix step of an integer, after its sign: '$' 16, '%' 2, '&' 8,
// "0x" or "0X" 16, one at most; 10 without one.
[[gnu::always_inline]] inline uint32_t TakeBasePrefix(Cursor& c) {
  if (!Remains(c)) return 10;
  const ByteString& text = *c.text;
  uint8_t b = At(c);
  uint32_t base = b == '$' ? 16 : b == '%' ? 2 : b == '&' ? 8 : 10;
  if (base != 10) {
    c.position++;
  } else if (b == '0' && c.position < text.Length &&
             (text.Bytes[c.position] == 'x' || text.Bytes[c.position] == 'X')) {
    base = 16;
    c.position += 2;
  }
  return base;
}

// The digits step of an integer: leading zeros skipped (never the last
// byte), then every byte to the text's end a digit of `base`, the
// magnitude at most `limit`. False, c.position at the byte at fault, for
// a byte that is no digit of the base, for the digit that passes the
// limit, and when no digit stands at all (length + 1).
[[gnu::always_inline]] inline bool TakeDigits(Cursor& c, uint32_t base, uint64_t limit,
                                              uint64_t& magnitude) {
  while (c.position < c.text->Length && At(c) == '0') c.position++;
  if (!Remains(c)) return false;
  magnitude = 0;
  for (; Remains(c); c.position++) {
    int digit = DigitValue(At(c));
    if (digit < 0 || static_cast<uint32_t>(digit) >= base) return false;
    magnitude = magnitude * base + static_cast<uint64_t>(digit);
    if (magnitude > limit) return false;
  }
  return true;
}

// The digits step of a real: the integer part, then after '.' the
// fraction, which divides the value once by its power of ten. Returns how
// many digits there were in both.
[[gnu::always_inline]] inline int TakeRealDigits(Cursor& c, long double& value) {
  value = 0.0L;
  int digits = ScanDecimalDigits(c, value, nullptr);
  if (Remains(c) && At(c) == '.') {
    c.position++;
    long double divisor = 1.0L;
    digits += ScanDecimalDigits(c, value, &divisor);
    value = ExtDiv(value, divisor);
  }
  return digits;
}

// The exponent step of a real: nothing, or 'E' or 'e', a sign and at least
// one decimal digit. False, c.position at the byte at fault, when the
// digits are missing. An exponent beyond the 32-bit range stays at
// 2147483647 instead of wrapping round to some small power: like every
// exponent from 4933 on, whatever its sign, it overflows the power of ten
// (ScaleByTen) and ends the run with 205, as the number lies outside the
// format.
[[gnu::always_inline]] inline bool TakeExponent(Cursor& c, bool& negative, int32_t& exponent) {
  negative = false;
  exponent = 0;
  if (!Remains(c) || (At(c) != 'E' && At(c) != 'e')) return true;
  c.position++;
  negative = TakeSign(c);
  if (!Remains(c) || !IsDecimalDigit(At(c))) return false;
  for (; Remains(c) && IsDecimalDigit(At(c)); c.position++) {
    int32_t d = At(c) - '0';
    exponent = exponent > (INT32_MAX - d) / 10 ? INT32_MAX : exponent * 10 + d;
  }
  return true;
}

// The value times, or over, ten to the exponent: the power by repeated
// multiplication, each step rounded; the multiplication that leaves the
// format is the overflow (205). It comes at the latest at the 4933rd step,
// so no exponent loops for long.
[[gnu::always_inline]] inline long double ScaleByTen(long double value, bool negative,
                                                     int32_t exponent) {
  long double power = 1.0L;
  for (int32_t i = 0; i < exponent; i++) power = ExtMul(power, 10.0L);
  return negative ? ExtDiv(value, power) : ExtMul(value, power);
}

// A token of an optional sign and one to fifteen decimal digits, the form
// of nearly every number: its value, or false for any other token, which
// TextToInteger takes. Up to fifteen digits the magnitude is exact, so the
// limit is held against the number itself, as the digit-by-digit checks
// would hold it.
bool PlainDecimalToken(const ByteString& token, int32_t& value, bool& tooLarge) {
  int i = 0;
  bool negative = false;
  if (token.Length > 0 && (token.Bytes[0] == '-' || token.Bytes[0] == '+')) {
    negative = token.Bytes[0] == '-';
    i = 1;
  }
  if (i == token.Length || token.Length - i > 15) return false;
  uint64_t magnitude = 0;
  if (token.Length - i >= 8 && IsEightDigits(LoadEight(token.Bytes + i))) {
    magnitude = ValueOfEightDigits(LoadEight(token.Bytes + i));
    i += 8;
  }
  for (; i < token.Length; i++) {
    const uint32_t digit = static_cast<uint32_t>(token.Bytes[i]) - '0';
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
  }
  tooLarge = magnitude > (negative ? 2147483648u : 2147483647u);
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = tooLarge ? 0 : static_cast<int32_t>(bits);
  return true;
}

// The steps of ReadInteger for a number that does not lie whole in the
// buffer, or is not a plain decimal number: blanks and token through any
// number of refills, then the conversion. Out of line, so that the common
// path stays a small leaf.
[[gnu::noinline]] void ReadIntegerGeneral(TextFile& file, int32_t& value) {
  Scan scan = StartScan(file);
  // Nothing but blanks, the end of the file or an end marker: 0, no error.
  if (!SkipBlanksIn(scan) || AtDataEnd(scan)) return;
  ByteString token;
  token.Length = 0;
  ReadTokenIn(scan, token);
  bool tooLarge = false;
  if (PlainDecimalToken(token, value, tooLarge)) {
    if (tooLarge) ErrorNumber = kErrorBadNumber;
    return;
  }
  int32_t position = 0;
  value = TextToInteger(token, position);
  if (position != 0) ErrorNumber = kErrorBadNumber;
}

// ReadInteger step by step, for every case that the quick read does not
// take: the entry rule, the blanks and the number inside the buffer, and
// the general steps through refills.
[[gnu::noinline]] void ReadIntegerSteps(TextFile& file, int32_t& value) {
  if (!MayRead(file)) return;
  // The blanks in front of the number as far as the buffer holds them, and
  // the number itself when it lies wholly inside the buffer: no refill is
  // involved, so this is exactly what the general steps would do.
  int32_t p = file.Position;
  const int32_t end = file.DataEnd;
  while (p < end && IsBlank(file.Buffer[p])) p++;
  file.Position = p;
  if (p < end && IsTokenByte(file.Buffer[p])) {
    if (end - p >= kQuickWindow && ReadQuickDecimal(file, value)) return;
    if (ReadDecimalInBuffer(file, p, value)) return;
  }
  ReadIntegerGeneral(file, value);
}

// SkipLine past the line ends that the quick skip does not take: a line
// with text before its end, and a line end at the end of the buffer.
[[gnu::noinline]] void SkipLineSteps(TextFile& file) {
  if (!MayRead(file)) return;
  Scan scan = StartScan(file);
  if (AtDataEnd(scan)) return;
  // Here a byte other than the end marker stands at Position.
  for (;;) {
    const uint8_t* buffer = file.Buffer;
    const int32_t end = file.DataEnd;
    int32_t p = file.Position;
    uint8_t c;
    // Through the buffer as long as the byte after c is in it.
    for (;;) {
      c = buffer[p++];
      // No look past a line feed: a console or pipe is not read ahead into
      // the next line.
      if (c == kLineFeed) {
        file.Position = p;
        return;
      }
      if (p == end) break;
      if (buffer[p] == kEndMarker) {
        file.Position = p;
        return;
      }
      if (c == kCarriageReturn) {
        if (buffer[p] == kLineFeed) p++;
        file.Position = p;
        return;
      }
    }
    file.Position = p;
    // c was the last byte of the buffer: what follows it needs a refill.
    if (AtDataEnd(scan)) return;
    if (c == kCarriageReturn) {
      if (Current(scan) == kLineFeed) Consume(scan);
      return;
    }
  }
}

// The general steps of ReadInteger, after its entry rule, for a read that
// must also note its token: blanks, the token (left in `token`), its
// conversion. Returns the offset in the file at which the token begins, or
// would have begun.
int64_t ReadIntegerToken(TextFile& file, int32_t& value, ByteString& token) {
  token.Length = 0;
  Scan scan = StartScan(file);
  // Nothing but blanks, the end of the file or an end marker: 0, no error.
  if (!SkipBlanksIn(scan) || AtDataEnd(scan)) return file.BufferStart + file.Position;
  int64_t start = file.BufferStart + file.Position;
  ReadTokenIn(scan, token);
  int32_t position = 0;
  value = TextToInteger(token, position);
  if (position != 0) ErrorNumber = kErrorBadNumber;
  return start;
}

}  // namespace

bool SkipBlanks(TextFile& file) {
  Scan scan = StartScan(file);
  return SkipBlanksIn(scan);
}

bool AtTextEnd(TextFile& file) {
  Scan scan = StartScan(file);
  return AtDataEnd(scan);
}

void ReadInteger(TextFile& file, int32_t& value) {
  value = 0;
  // The common case first: no number pending, the file open for reading,
  // and the number with its blank wholly inside the buffer.
  if (ErrorNumber == 0 && file.Mode == kReading && file.DataEnd - file.Position >= kQuickWindow &&
      ReadQuickDecimal(file, value))
    return;
  ReadIntegerSteps(file, value);
}

void ReadIntegerNoted(TextFile& file, int32_t& value, TokenNote& note) {
  value = 0;
  note.Start = -1;
  note.Token.Length = 0;
  // ReadInteger's common case, which consumes exactly the token that the
  // general steps would take (its one blank before it aside): the token is
  // the bytes it passed over, behind that blank.
  if (ErrorNumber == 0 && file.Mode == kReading && file.DataEnd - file.Position >= kQuickWindow) {
    const int32_t from = file.Position + (IsBlank(file.Buffer[file.Position]) ? 1 : 0);
    if (ReadQuickDecimal(file, value)) {
      const int32_t length = file.Position - from;
      note.Start = file.BufferStart + from;
      note.Token.Length = static_cast<uint8_t>(length);
      memcpy(note.Token.Bytes, file.Buffer + from, static_cast<size_t>(length));
      return;
    }
  }
  if (!MayRead(file)) return;
  int64_t start = ReadIntegerToken(file, value, note.Token);
  if (note.Token.Length > 0) note.Start = start;
}

// A line's window in place starts inside the buffer, which stands behind
// the record's other fields: the 16 bytes before it lie inside the record.
static_assert(std::is_standard_layout_v<TextFile> && offsetof(TextFile, Buffer) >= 16,
              "the 16 bytes before the buffer lie in the file record");

#if defined(__SSE2__)
namespace {

// What FillAhead tells of the buffer's next Fill: its bytes, where known
// (Count 0: not known), and how many of the buffer's last bytes stand
// directly before them. It holds until that Fill is made.
struct NextFill {
  const uint8_t* Bytes;
  int32_t Count;
  int32_t Before;
};

// The lines of the common form in place in the buffer, while a whole
// window lies in it, up to `count` of them from Position on, Position moved
// past them. `stopped` is set when a line is not of the form or runs on
// beyond the data. The window is taken from the record as a whole, so that
// it may reach back before the buffer into the record's own bytes.
template <int Step>
[[gnu::always_inline]] inline int32_t PairLinesInPlace(TextFile& file, int32_t* first,
                                                       int32_t* second, int32_t count,
                                                       bool& stopped) {
  const int32_t end = file.DataEnd;
  int32_t position = file.Position;
  int32_t done = 0;
  const uint8_t* const buffer =
      reinterpret_cast<const uint8_t*>(&file) + offsetof(TextFile, Buffer);
  while (done < count && position + kPairWindow <= kBufferSize) {
    __m128i values;
    const int length = PairLineAt(buffer + position, end - position, values);
    if (length == 0) {
      stopped = true;
      break;
    }
    StorePair<Step>(first + done * Step, second + done * Step, values);
    position += length;
    done++;
  }
  file.Position = position;
  return done;
}

// The lines at the end of the buffer, where no whole window lies in it,
// read from the platform's read-ahead block where that holds the buffer's
// last bytes and the next Fill's together: one run of memory in which a
// line that crosses the buffer's end is read like any other. Such a line
// ends in the next Fill, which the three operations would make too, as its
// end lies behind the buffer's data: it is made, and the answer is given
// with Position in the new buffer. A line that ends at the buffer's last
// byte needs no Fill, for the operations no more than here.
//
// Returns -1 where the block does not hold them so; else the lines read
// (`stopped` set as for PairLinesInPlace).
template <int Step>
int32_t PairLinesInBlock(TextFile& file, const NextFill& fill, int32_t* first, int32_t* second,
                         int32_t count, bool& stopped) {
  const uint8_t* const ahead = fill.Bytes;
  const int32_t next = fill.Count;
  const int32_t before = fill.Before;
  const int32_t tail = file.DataEnd - file.Position;
  // Every window from here on within the block's bytes that are known: the
  // buffer's last `before` and the next Fill's, 16 of them before it.
  if (next < kPairWindow || before < tail + 16) return -1;
  int32_t at = -tail;  // the line's start, from the end of the buffer's data
  int32_t done = 0;
  while (done < count) {
    __m128i values;
    const int length = PairLineAt(ahead + at, next - at, values);
    if (length == 0) {
      stopped = true;
      break;
    }
    StorePair<Step>(first + done * Step, second + done * Step, values);
    at += length;
    done++;
    if (at > 0) {
      Fill(file);
      file.Position = at;
      return done;
    }
  }
  file.Position = file.DataEnd + at;
  return done;
}

// Most Fills one call of PairLinesInRun reads on across: bounds its
// bookkeeping, a line per boundary.
const int32_t kRunFills = 64;

// The lines from Position on read straight from the platform's read-ahead
// block, across as many buffer ends as it holds whole Fills for
// (FillsAhead), with no stop at each: one run of memory, the buffer's last
// bytes and the next Fills' bytes, in which every line is read like any
// other. Only then are the Fills made that the three operations would have
// made: one for each buffer end that a line read runs past (a line that
// ends at a buffer's last byte needs none). Before every Fill but the first
// (which FillsAhead answers for) FillAhead must show a whole buffer's
// bytes at the place the lines were read from; where it does not, the
// lines that run past that buffer end are given back, unread, and Position
// is left behind the last line that ends before it.
//
// Returns -1 where the block does not hold the next Fill whole; else the
// lines read (`stopped` set as for PairLinesInPlace).
template <int Step>
int32_t PairLinesInRun(TextFile& file, int32_t* first, int32_t* second, int32_t count,
                       bool& stopped) {
  const uint8_t* ahead = nullptr;
  int32_t before = 0;
  int32_t run = FillsAhead(file, &ahead, &before);
  const int32_t tail = file.DataEnd - file.Position;
  if (run == 0 || before < tail + 16) return -1;
  if (run > kRunFills * kBufferSize) run = kRunFills * kBufferSize;
  // For each buffer end k (k = 0 that of the present buffer, k = j that of
  // the j-th Fill's): the lines that end at or before it and where the last
  // of them ends, offsets from the start of the next Fill's bytes.
  int32_t linesBefore[kRunFills + 1];
  int32_t endBefore[kRunFills + 1];
  int32_t passed = 0;  // the buffer ends that the lines read run past
  int32_t at = -tail;
  int32_t done = 0;
  while (done < count && at + kPairWindow <= run) {
    __m128i values;
    const int length = PairLineAt(ahead + at, run - at, values);
    if (length == 0) {
      stopped = true;
      break;
    }
    StorePair<Step>(first + done * Step, second + done * Step, values);
    // A line is shorter than a buffer: it runs past one end at most.
    if (at + length > passed * kBufferSize) {
      linesBefore[passed] = done;
      endBefore[passed] = at;
      passed++;
    }
    at += length;
    done++;
  }
  if (passed == 0) {
    file.Position = file.DataEnd + at;
    return done;
  }
  // All of them in one step where the platform still holds them, only the
  // last one's bytes copied; else one by one.
  if (passed > 1 && FillsAtOnce(file, passed)) {
    file.Position = at - (passed - 1) * kBufferSize;
    return done;
  }
  for (int32_t k = 0; k < passed; k++) {
    if (k > 0) {
      const uint8_t* next = nullptr;
      int32_t known = 0;
      // The held bytes stay in place and are read in order: the Fill
      // brings the bytes read from when it is known to bring a whole
      // buffer from where they stand.
      if (FillAhead(file, &next, &known) != kBufferSize || next != ahead + k * kBufferSize) {
        // The k-th Fill is not known to bring those bytes: the lines from
        // the one that runs past the end of the buffer now in are not read.
        stopped = false;
        file.Position = endBefore[k] - (k - 1) * kBufferSize;
        return linesBefore[k];
      }
    }
    Fill(file);
  }
  file.Position = at - (passed - 1) * kBufferSize;
  return done;
}

// The lines at the end of the buffer where the block does not hold them
// (PairLinesInBlock): those that lie whole in the buffer from a copy of its
// last window, zeros before it and a whole window of zeros behind it, so
// that every byte a window can reach is set. Bytes behind the data are
// looked at as they are in place: never as data. Then the line that crosses
// the buffer's end, where the next Fill's bytes are known at all, from a
// copy of its own.
template <int Step>
int32_t PairLinesFromCopy(TextFile& file, const NextFill& fill, int32_t* first,
                          int32_t* second, int32_t count, bool& stopped) {
  const int32_t end = file.DataEnd;
  int32_t position = file.Position;
  int32_t done = 0;
  const __m128i zero = _mm_setzero_si128();
  if (position < end) {
    const int32_t tail = kBufferSize - kPairWindow;  // where the copy starts
    uint8_t copy[16 + 2 * kPairWindow];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(copy), zero);
    for (int i = 0; i < kPairWindow; i += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 16 + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(file.Buffer + tail + i)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + 16 + kPairWindow + i), zero);
    }
    // Here position > tail: no whole window fits behind it in the buffer.
    while (position < end) {
      if (done == count) {
        file.Position = position;
        return done;
      }
      __m128i values;
      const int length = PairLineAt(copy + 16 + (position - tail), end - position, values);
      if (length == 0) break;
      StorePair<Step>(first + done * Step, second + done * Step, values);
      position += length;
      done++;
    }
  }
  file.Position = position;
  if (done == count) return done;
  // The line across the buffer's end: the bytes left in the buffer, then the
  // next Fill's. A line of the form ends within its window's first 32 bytes.
  const int32_t tail = end - position;
  const int32_t next = tail < 32 ? fill.Count : 0;
  if (next == 0) {
    stopped = true;
    return done;
  }
  const int32_t taken = next < kPairWindow - tail ? next : kPairWindow - tail;
  uint8_t copy[16 + 2 * kPairWindow];
  memset(copy, 0, sizeof copy);
  memcpy(copy + 16, file.Buffer + position, static_cast<size_t>(tail));
  memcpy(copy + 16 + tail, fill.Bytes, static_cast<size_t>(taken));
  // Set whatever the line, as the compiler cannot see that a line longer
  // than the tail was read.
  __m128i values = _mm_setzero_si128();
  const int length = PairLineAt(copy + 16, tail + taken, values);
  // A line that ended in the buffer would have been read above.
  if (length <= tail) {
    stopped = true;
    return done;
  }
  StorePair<Step>(first + done * Step, second + done * Step, values);
  Fill(file);
  file.Position = length - tail;
  return done + 1;
}

}  // namespace
#endif

namespace {

// The pair lines into first[k * Step] and second[k * Step].
template <int Step>
[[gnu::always_inline]] inline int32_t PairLines(TextFile& file, int32_t* first, int32_t* second,
                                                int32_t count) {
#if defined(__SSE2__)
  if (ErrorNumber != 0 || file.Mode != kReading) return 0;
  int32_t done = 0;
  bool stopped = false;
  while (done < count) {
    done += PairLinesInPlace<Step>(file, first + done * Step, second + done * Step, count - done,
                                   stopped);
    if (stopped || done == count) break;
    // The next Fill is looked at once for the buffer's end; the lines read
    // there before it is made change nothing of what it brings.
    int32_t atEnd = PairLinesInRun<Step>(file, first + done * Step, second + done * Step,
                                         count - done, stopped);
    if (atEnd >= 0) {
      done += atEnd;
      if (stopped) break;
      continue;
    }
    NextFill fill{nullptr, 0, 0};
    fill.Count = FillAhead(file, &fill.Bytes, &fill.Before);
    atEnd = PairLinesInBlock<Step>(file, fill, first + done * Step, second + done * Step,
                                   count - done, stopped);
    if (atEnd < 0)
      atEnd = PairLinesFromCopy<Step>(file, fill, first + done * Step, second + done * Step,
                                      count - done, stopped);
    done += atEnd;
    if (stopped) break;
  }
  return done;
#else
  (void)file;
  (void)first;
  (void)second;
  (void)count;
  return 0;
#endif
}

}  // namespace

int32_t ReadIntegerPairLines(TextFile& file, int32_t* first, int32_t* second, int32_t count) {
  return PairLines<1>(file, first, second, count);
}

int32_t ReadIntegerPairs(TextFile& file, int32_t* pairs, int32_t count) {
  return PairLines<2>(file, pairs, pairs + 1, count);
}

void ReadReal(TextFile& file, long double& value) {
  value = 0.0L;
  if (!MayRead(file)) return;
  Scan scan = StartScan(file);
  ByteString token;
  token.Length = 0;
  if (SkipBlanksIn(scan)) {
    // Blanks up to the very end of the file give 0.0 without an error.
    if (!HasByte(scan)) return;
    ReadTokenIn(scan, token);
  }
  // Unlike an integer, a real must be there: an empty token (the end of the
  // file with no blank before it, or an end marker) is a format error.
  int32_t position = 0;
  value = TextToReal(token, position);
  if (position != 0) ErrorNumber = kErrorBadNumber;
}

void ReadLine(TextFile& file, ByteString& text) {
  text.Length = 0;
  if (!MayRead(file)) return;
  Scan scan = StartScan(file);
  while (HasByte(scan)) {
    while (file.Position < file.DataEnd && text.Length < kMaxStringLength &&
           !IsLineEnd(file.Buffer[file.Position])) {
      text.Bytes[text.Length++] = file.Buffer[file.Position++];
    }
    // The line end, and the rest of a line longer than 255 bytes, stay
    // unread for SkipLine.
    if (text.Length >= kMaxStringLength) return;
    if (file.Position < file.DataEnd) return;
  }
}

void SkipLine(TextFile& file) {
  // The common case first: the line end stands at Position, and the byte
  // after it is in the buffer. A line feed ends the line; a carriage return
  // ends it with the line feed behind it, if one is there, and alone before
  // anything else, the end marker included.
  if (ErrorNumber == 0 && file.Mode == kReading && file.DataEnd - file.Position >= 2) {
    const int32_t p = file.Position;
    const uint8_t c = file.Buffer[p];
    if (c == kLineFeed) {
      file.Position = p + 1;
      return;
    }
    if (c == kCarriageReturn) {
      file.Position = file.Buffer[p + 1] == kLineFeed ? p + 2 : p + 1;
      return;
    }
  }
  SkipLineSteps(file);
}

void EndRead(TextFile& file) {
  // A read statement ends like a write statement: a file with Flush set
  // reaches the platform. No file opened for reading has it, so for them
  // this consumes nothing and leaves ErrorNumber alone.
  EndWrite(file);
}

int32_t TextToInteger(const ByteString& text, int32_t& position) {
  Cursor c;
  c.text = &text;
  c.position = 1;
  SkipTabsAndSpaces(c);
  const bool negative = TakeSign(c);
  const uint32_t base = TakeBasePrefix(c);
  uint64_t limit = 4294967295u;
  if (base == 10) limit = negative ? 2147483648u : 2147483647u;
  uint64_t magnitude = 0;
  if (!TakeDigits(c, base, limit, magnitude)) {
    position = c.position;
    return 0;
  }
  // Taken modulo 2^32: in base 10 the limits keep this the number itself,
  // in the other bases $FFFFFFFF is -1 and -$FFFFFFFF is 1.
  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  position = 0;
  return static_cast<int32_t>(bits);
}

long double TextToReal(const ByteString& text, int32_t& position) {
  Cursor c;
  c.text = &text;
  c.position = 1;
  SkipTabsAndSpaces(c);
  const long double sign = TakeSign(c) ? -1.0L : 1.0L;
  long double value;
  bool exponentNegative;
  int32_t exponent;
  if (TakeRealDigits(c, value) == 0 || !TakeExponent(c, exponentNegative, exponent)) {
    position = c.position;
    return 0.0L;
  }
  value = ScaleByTen(value, exponentNegative, exponent);
  if (Remains(c)) {
    position = c.position;
    return 0.0L;
  }
  position = 0;
  return ExtMul(value, sign);
}
