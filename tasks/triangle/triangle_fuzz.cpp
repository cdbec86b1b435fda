// The triangle task's CheckTest on arbitrary test inputs and outputs,
// held against a plain model of the whole check (the reading model, the
// orientation sign with 128-bit arithmetic and its 64-bit overflow). Every
// input must end in the model's verdict and result, or in the model's fatal
// error with its report; the sanitizers watch every access, those to the
// point set included.
//
// Input layout: two bytes (little endian) give the length of the test
// input; it follows, and the rest is the contestant's output.
#include <stdint.h>
#include <string.h>

#include <string>

#include "tasks/triangle/triangle.h"
#include "fuzz/check_harness.h"
#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "kvalor/kvalor.h"
#include "tests/support/contest_files.h"

namespace {

typedef __int128 i128;

const char kInputName[] = "TRI.be1";
const char kOutputName[] = "TRI.ki1";

struct ModelPoint {
  int64_t x, y;
};

struct Judgement {
  uint16_t Fatal;
  std::string Verdict;
  int32_t Result;
  int32_t Point;  // the first point inside, for that verdict
};

// The orientation sign exactly as the geometry computes it, every
// intermediate held to the signed 64-bit range: false on overflow.
bool ModelIrany(const ModelPoint& p1, const ModelPoint& p2, const ModelPoint& p3,
                int& sign) {
  auto fits = [](i128 v) { return v >= INT64_MIN && v <= INT64_MAX; };
  i128 l = static_cast<i128>(p2.x - p1.x) * (p3.y - p1.y);
  if (!fits(l)) return false;
  i128 r = static_cast<i128>(p2.y - p1.y) * (p3.x - p1.x);
  if (!fits(r)) return false;
  i128 d = l - r;
  if (!fits(d)) return false;
  sign = d < 0 ? -1 : d > 0 ? 1 : 0;
  return true;
}

ModelPoint points[kMaxPoints + 1];

Judgement Judge(const std::string& input, const std::string& output) {
  Judgement j{0, "", 0, 0};
  ModelFile in{ModelFile::kReading, input, input.size(), 0, 0};
  ModelFile out{ModelFile::kReading, output, output.size(), 0, 0};
  ModelErrorNumber = 0;
  auto value = [&](int32_t& v) {
    ModelReadInteger(in, v);
    if (ModelErrorNumber != 0) j.Fatal = ModelErrorNumber;
    return j.Fatal == 0;
  };
  int32_t n, qx, qy, a, b;
  if (!value(n) || !value(qx) || !value(qy) || !value(a) || !value(b)) return j;
  ModelSkipLine(in);
  if (n < 1 || n > kMaxPoints) {
    j.Verdict = kBadCount;
    return j;
  }
  if (a < 1 || a > n || b < 1 || b > n || a == b) {
    j.Verdict = kBadCorners;
    return j;
  }
  for (int32_t i = 1; i <= n; i++) {
    int32_t x, y;
    if (!value(x) || !value(y)) return j;
    ModelSkipLine(in);
    points[i] = ModelPoint{x, y};
  }
  int32_t c;
  ModelReadInteger(out, c);
  if (ModelErrorNumber != 0) {
    j.Verdict = kFormat;
    return j;
  }
  if (c < 1 || c > n) {
    j.Verdict = kIndex;
    return j;
  }
  if (c == a || c == b) {
    j.Verdict = kCorner;
    return j;
  }
  ModelPoint q{qx, qy};
  ModelPoint A = points[a], B = points[b], C = points[c];
  int s = 0;
  auto irany = [&](const ModelPoint& p1, const ModelPoint& p2, const ModelPoint& p3) {
    if (!ModelIrany(p1, p2, p3, s)) j.Fatal = 215;
    return j.Fatal == 0;
  };
  if (!irany(A, B, C)) return j;
  if (s < 0) {
    std::swap(A, B);
    std::swap(a, b);
  }
  bool inside = true;
  const ModelPoint* sides[3][2] = {{&A, &B}, {&B, &C}, {&C, &A}};
  for (auto& side : sides) {
    if (!irany(*side[0], *side[1], q)) return j;
    if (s <= 0) {
      inside = false;
      break;
    }
  }
  if (!inside) {
    j.Verdict = kOutside;
    return j;
  }
  for (int32_t e = 1; e <= n; e++) {
    if (e == a || e == b || e == c) continue;
    bool all = true;
    for (auto& side : sides) {
      if (!irany(*side[0], *side[1], points[e])) return j;
      if (s < 0) {
        all = false;
        break;
      }
    }
    if (all) {
      j.Verdict = kInside;
      j.Point = e;
      return j;
    }
  }
  j.Verdict = kHelyes;
  j.Result = 1;
  return j;
}

void CallCheckTest(void*) { CheckTest(); }

// The witness kind each verdict of the check comes with.
bool KindFits(const std::string& verdict, WitnessKind kind) {
  if (verdict == kHelyes) return kind == kWitnessCorrect;
  if (verdict == kFormat) return kind == kWitnessFormat;
  if (verdict == kIndex) return kind == kWitnessBadIndex || kind == kWitnessNoNumber;
  if (verdict == kCorner) return kind == kWitnessCornerRepeated;
  if (verdict == kOutside) return kind == kWitnessQOutside;
  if (verdict == kInside) return kind == kWitnessPointInside;
  if (verdict == kBadCount) return kind == kWitnessBadPointCount;
  if (verdict == kBadCorners) return kind == kWitnessBadCornerIndex;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartTextFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input, output;
  if (!SplitCheckInput(data, size, input, output)) return 0;
  if (!OpenCheckFiles(kInputName, input, kOutputName, output))
    Finding("the fake files did not open", "");
  CurrentTest = 1;
  Task.Results[1][1] = 0;
  Task.Messages[1][1].Length = 0;
  Task.Kinds[1][1] = nullptr;

  Judgement want = Judge(input, output);
  int status = 0;
  bool returned = RunGuarded(CallCheckTest, nullptr, &status);
  std::string where = "input \"" + Escape(input) + "\" output \"" + Escape(output) + "\": ";

  if (want.Fatal != 0) {
    if (returned) Finding("the check returned; the model ends the run", where +
                              std::to_string(want.Fatal));
    if (status != want.Fatal)
      Finding("the run ended with another status", where + std::to_string(status) +
                                                        ", model " + std::to_string(want.Fatal));
    std::string head = "Runtime error " + std::to_string(want.Fatal) + " at $";
    if (FakeStdout().compare(0, head.size(), head) != 0)
      Finding("fatal end without its report", where + Escape(FakeStdout()));
    return 0;
  }
  if (!returned) Finding("the run ended unexpectedly", where + std::to_string(status));
  std::string verdict(reinterpret_cast<const char*>(Task.Messages[1][1].Bytes),
                      Task.Messages[1][1].Length);
  if (verdict != want.Verdict || Task.Results[1][1] != want.Result)
    Finding("the verdict differs from the model",
            where + "verdict \"" + Escape(verdict) + "\" result " +
                std::to_string(Task.Results[1][1]) + ", model \"" + Escape(want.Verdict) +
                "\" result " + std::to_string(want.Result));
  if (Task.Kinds[1][1] == nullptr || verdict != Task.Kinds[1][1]->Text)
    Finding("the check recorded no row of its verdict beside the text", where + Escape(verdict));
  if (ErrorNumber != 0) Finding("the check left an error number pending", where);
  const TriangleWitness& w = LastWitness();
  if (!KindFits(verdict, w.Kind))
    Finding("the witness does not fit the verdict", where + std::to_string(w.Kind));
  if (w.Kind == kWitnessPointInside && w.Point != want.Point)
    Finding("the witness is not the model's first point inside",
            where + std::to_string(w.Point) + ", model " + std::to_string(want.Point));
  ByteString line = WitnessLine(w);
  if (line.Length == 0) Finding("the witness line is empty", where);
  for (int i = 0; i < line.Length; i++)
    if (line.Bytes[i] < 32 || line.Bytes[i] > 126)
      Finding("the witness line holds a byte that is not printable ASCII", where);
  if (!FakeStdout().empty()) Finding("the check wrote to the console", where);
  return 0;
}
