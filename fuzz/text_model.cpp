/*
 * Converts one token to a 32-bit integer or an extended real, and reads values and lines from a
 * file held in memory, where moving Position is the only progress a read makes. Each file read
 * passes Enter first; a value read then skips blanks, gathers a token byte by byte and hands it to
 * its conversion. The conversions report a 1-based failure position, which the reads turn into
 * number 106. All files share ModelErrorNumber: while it is not 0, reads consume nothing and yield
 * zero or an empty line until the caller clears it.
 */
#include "fuzz/text_model.h"

uint16_t ModelErrorNumber = 0;

namespace {

const size_t kTokenCapacity = 255;
const uint8_t kMarker = 26;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// Byte 26 lies below 33 but is not blank, so blank skipping stops in front of it and never passes
// it.
bool IsBlank(uint8_t c) { return c <= 32 && c != kMarker; }
bool IsTokenByte(uint8_t c) { return c > 32; }

// Hex letters count in every base; the caller must still reject values not below its base, such as
// '9' after '&'.
int DigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

uint8_t At(const std::string& text, size_t i) { return static_cast<uint8_t>(text[i]); }

// Steps over leading tabs and spaces and one sign; true for a minus.
bool LeadingSign(const std::string& t, size_t& i) {
  while (i < t.size() && (At(t, i) == 9 || At(t, i) == 32)) i++;
  if (i < t.size() && At(t, i) == '+') {
    i++;
  } else if (i < t.size() && At(t, i) == '-') {
    i++;
    return true;
  }
  return false;
}

IntegerOutcome IntegerFailure(size_t index) {
  IntegerOutcome o;
  o.Value = 0;
  o.Position = static_cast<int32_t>(index + 1);
  return o;
}

RealOutcome RealFailure(size_t index) {
  RealOutcome o;
  o.Fatal = 0;
  o.ExponentTooLong = false;
  o.Value = ExtZero();
  o.Position = static_cast<int32_t>(index + 1);
  return o;
}

RealOutcome RealFatal(uint16_t number) {
  RealOutcome o = RealFailure(0);
  o.Fatal = number;
  o.Position = 0;
  return o;
}

// True when the byte at the file's position can be had. At the limit the
// attempt fails, and a failing file stores its number on every attempt, as
// each refill of a used-up buffer asks the platform again.
bool Available(ModelFile& f) {
  if (f.Position < f.Limit) return true;
  if (f.FailNumber != 0) ModelErrorNumber = f.FailNumber;
  return false;
}

// Call only after Available returned true: the index is not checked here, and Limit must not
// exceed the size of Data.
uint8_t Current(const ModelFile& f) { return static_cast<uint8_t>(f.Data[f.Position]); }

// The entry rule of the value reads and the line skip: false when the
// operation ends there.
bool Enter(ModelFile& f) {
  // Tested before the mode, so a pending number is never replaced by 103 or 104.
  if (ModelErrorNumber != 0) return false;
  if (f.Mode == ModelFile::kWriting) {
    ModelErrorNumber = 104;
    return false;
  }
  if (f.Mode != ModelFile::kReading) {
    ModelErrorNumber = 103;
    return false;
  }
  return true;
}

// False only when no byte could be had at the start or the marker stands there. True does not
// promise a token: blanks may have run up to the limit or the marker, so callers look again.
bool SkipBlanks(ModelFile& f) {
  if (!Available(f) || Current(f) == kMarker) return false;
  while (Available(f) && IsBlank(Current(f))) f.Position++;
  return true;
}

void ReadToken(ModelFile& f, std::string& token) {
  if (!Available(f) || Current(f) == kMarker) return;
  for (;;) {
    token.push_back(static_cast<char>(Current(f)));
    f.Position++;
    // Tested before Available, so a full token does not touch the failure number; the rest of a
    // longer token stays for the next read.
    if (token.size() == kTokenCapacity) return;
    if (!Available(f) || !IsTokenByte(Current(f))) return;
  }
}

}  // namespace

IntegerOutcome ModelTextToInteger(const std::string& t) {
  size_t i = 0;
  bool negative = LeadingSign(t, i);
  uint64_t base = 10;
  if (i < t.size()) {
    uint8_t c = At(t, i);
    if (c == '$') {
      base = 16;
      i++;
    } else if (c == '%') {
      base = 2;
      i++;
    } else if (c == '&') {
      base = 8;
      i++;
    } else if (c == '0' && i + 1 < t.size() && (At(t, i + 1) == 'x' || At(t, i + 1) == 'X')) {
      base = 16;
      i += 2;
    }
  }
  while (i + 1 < t.size() && At(t, i) == '0') i++;
  // A prefix without digits fails just past the text: "$" gives position 2. A lone "0" survives
  // the zero skip above and converts.
  if (i >= t.size()) return IntegerFailure(t.size());
  // Prefixed numbers may use all 32 bits, so "$FFFFFFFF" becomes -1, while decimal 2147483648 is
  // accepted only after a minus.
  uint64_t limit = base != 10 ? 4294967295u : negative ? 2147483648u : 2147483647u;
  uint64_t magnitude = 0;
  for (; i < t.size(); i++) {
    int d = DigitValue(At(t, i));
    if (d < 0 || static_cast<uint64_t>(d) >= base) return IntegerFailure(i);
    magnitude = magnitude * base + static_cast<uint64_t>(d);
    // Checking after each digit keeps the 64-bit product from wrapping and names the offending
    // digit: "2147483648" fails at position 10.
    if (magnitude > limit) return IntegerFailure(i);
  }
  uint32_t bits = static_cast<uint32_t>(magnitude);
  // Negated without sign, since 2147483648 has no positive int32 form.
  if (negative) bits = 0u - bits;
  IntegerOutcome o;
  o.Value = static_cast<int32_t>(bits);
  o.Position = 0;
  return o;
}

RealOutcome ModelTextToReal(const std::string& t) {
  const Ext ten = ExtFromUnsigned(10);
  size_t i = 0;
  bool negative = LeadingSign(t, i);
  // No step below can overflow before the exponent: at most 255 digits.
  Ext v = ExtZero();
  bool anyDigit = false;
  while (i < t.size() && IsDigit(At(t, i))) {
    v = ExtModelMul(v, ten).Value;
    v = ExtModelAddNonNegative(v, ExtFromUnsigned(At(t, i) - '0')).Value;
    anyDigit = true;
    i++;
  }
  if (i < t.size() && At(t, i) == '.') {
    i++;
    // Fraction digits join the same V and are divided out once: "1.25" gives 125 / 100.
    Ext divisor = ExtFromUnsigned(1);
    while (i < t.size() && IsDigit(At(t, i))) {
      v = ExtModelMul(v, ten).Value;
      v = ExtModelAddNonNegative(v, ExtFromUnsigned(At(t, i) - '0')).Value;
      divisor = ExtModelMul(divisor, ten).Value;
      anyDigit = true;
      i++;
    }
    v = ExtModelDiv(v, divisor).Value;
  }
  if (!anyDigit) return RealFailure(i);

  bool exponentNegative = false;
  uint64_t exponent = 0;
  bool tooLong = false;
  if (i < t.size() && (At(t, i) == 'E' || At(t, i) == 'e')) {
    i++;
    if (i < t.size() && At(t, i) == '+') {
      i++;
    } else if (i < t.size() && At(t, i) == '-') {
      exponentNegative = true;
      i++;
    }
    if (!(i < t.size() && IsDigit(At(t, i)))) return RealFailure(i);
    while (i < t.size() && IsDigit(At(t, i))) {
      if (!tooLong) {
        exponent = exponent * 10 + static_cast<uint64_t>(At(t, i) - '0');
        if (exponent > 2147483647u) tooLong = true;
      }
      i++;
    }
  }
  if (tooLong) {
    RealOutcome o = RealFailure(0);
    o.ExponentTooLong = true;
    return o;
  }

  // P overflows at 10^4933 whatever the exponent's sign, so the loop never
  // runs past that.
  Ext p = ExtFromUnsigned(1);
  for (uint64_t k = 0; k < exponent; k++) {
    ExtResult r = ExtModelMul(p, ten);
    if (r.Overflow) return RealFatal(205);
    p = r.Value;
  }
  ExtResult scaled = exponentNegative ? ExtModelDiv(v, p) : ExtModelMul(v, p);
  if (scaled.Overflow) return RealFatal(205);
  v = scaled.Value;
  // Tested only after scaling, so "1E5000x" ends with 205 instead of reporting the position of the
  // x.
  if (i < t.size()) return RealFailure(i);

  // V times the sign: exact, and -0 for a negative zero.
  if (negative) v.Negative = !v.Negative;
  RealOutcome o;
  o.Fatal = 0;
  o.ExponentTooLong = false;
  o.Value = v;
  o.Position = 0;
  return o;
}

ReadOutcome ModelReadInteger(ModelFile& f, int32_t& value) {
  ReadOutcome out{0, false};
  value = 0;
  if (!Enter(f)) return out;
  std::string token;
  if (SkipBlanks(f) && Available(f) && Current(f) != kMarker) ReadToken(f, token);
  if (token.empty()) return out;
  IntegerOutcome r = ModelTextToInteger(token);
  if (r.Position != 0) {
    ModelErrorNumber = 106;
    return out;
  }
  value = r.Value;
  return out;
}

ReadOutcome ModelReadReal(ModelFile& f, Ext& value) {
  ReadOutcome out{0, false};
  value = ExtZero();
  if (!Enter(f)) return out;
  std::string token;
  if (SkipBlanks(f)) {
    // Blanks up to the limit give zero without 106, whereas a read that starts at the limit or
    // marker converts an empty token and stores 106.
    if (!Available(f)) return out;
    ReadToken(f, token);
  }
  RealOutcome r = ModelTextToReal(token);
  // Must precede the Position test, because this outcome also carries a nonzero Position and would
  // become 106.
  if (r.ExponentTooLong) {
    out.Open = true;
    return out;
  }
  if (r.Fatal != 0) {
    out.Fatal = r.Fatal;
    return out;
  }
  if (r.Position != 0) {
    ModelErrorNumber = 106;
    return out;
  }
  value = r.Value;
  return out;
}

void ModelReadLine(ModelFile& f, std::string& text) {
  text.clear();
  if (!Enter(f)) return;
  for (;;) {
    if (text.size() == kTokenCapacity) return;
    if (!Available(f)) return;
    uint8_t c = Current(f);
    // The line end stays unread, so further calls return empty text until ModelSkipLine passes it.
    // Byte 26 is ordinary text here.
    if (c == 13 || c == 10) return;
    text.push_back(static_cast<char>(c));
    f.Position++;
  }
}

void ModelSkipLine(ModelFile& f) {
  if (!Enter(f)) return;
  if (!Available(f)) return;
  if (Current(f) == kMarker) return;
  for (;;) {
    uint8_t c = Current(f);
    f.Position++;
    if (c == 10) return;
    // Asked even after a 13, to look for a following 10; a failing file therefore stores its
    // number although the line end was already taken.
    if (!Available(f)) return;
    if (Current(f) == kMarker) return;
    if (c == 13) {
      if (Current(f) == 10) f.Position++;
      return;
    }
  }
}
