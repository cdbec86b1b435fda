// The point-in-polygon check on arbitrary test inputs and outputs, held
// against a plain model of the whole check: the reading model, the
// test-data rule, and q's place by the crossing number of a horizontal ray
// (each side half-open at its upper end) with 128-bit arithmetic, another
// method than the check's segment to a far point, whose parity is the same
// for every closed polygon, simple or not. Every input must end in the
// model's verdict and result, or in the model's fatal error with its
// report; the sanitizers watch every access.
//
// Input layout: two bytes (little endian) give the length of the test
// input; it follows, and the rest is the contestant's output.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/check_harness.h"
#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "kvalor/kvalor.h"
#include "tasks/polygon/polygon.h"

namespace {

typedef __int128 i128;

const char kInputName[] = "SOKSZOG.be1";
const char kOutputName[] = "SOKSZOG.ki1";

struct ModelPoint {
  int64_t x, y;
};

struct Judgement {
  uint16_t Fatal;
  const VerdictRow* Row;
  int32_t Result;
};

int Orient(const ModelPoint& a, const ModelPoint& b, const ModelPoint& c) {
  const i128 d = static_cast<i128>(b.x - a.x) * (c.y - a.y) - static_cast<i128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

bool OnSide(const ModelPoint& a, const ModelPoint& b, const ModelPoint& q) {
  return Orient(a, b, q) == 0 && (a.x < b.x ? a.x : b.x) <= q.x && q.x <= (a.x < b.x ? b.x : a.x) &&
         (a.y < b.y ? a.y : b.y) <= q.y && q.y <= (a.y < b.y ? b.y : a.y);
}

int Place(const std::vector<ModelPoint>& v, const ModelPoint& q) {
  const size_t n = v.size();
  bool odd = false;
  for (size_t i = 0; i < n; i++) {
    const ModelPoint& a = v[i];
    const ModelPoint& b = v[(i + 1) % n];
    if (OnSide(a, b, q)) return 0;
    if ((a.y > q.y) == (b.y > q.y)) continue;
    // The side crosses q's level; q lies left of the crossing when it lies
    // on the left of the side directed upwards.
    const int side = a.y < b.y ? Orient(a, b, q) : Orient(b, a, q);
    if (side > 0) odd = !odd;
  }
  return odd ? -1 : 1;
}

// True when the output holds a token before its end (or its end marker).
bool HasToken(const std::string& output) {
  for (unsigned char c : output) {
    if (c == 26) return false;
    if (c > 32) return true;
  }
  return false;
}

bool Within(int64_t v) { return v >= -kPolygonCoordinate && v <= kPolygonCoordinate; }

Judgement Judge(const std::string& input, const std::string& output) {
  Judgement j{0, nullptr, 0};
  ModelFile in{ModelFile::kReading, input, input.size(), 0, 0};
  ModelFile out{ModelFile::kReading, output, output.size(), 0, 0};
  ModelErrorNumber = 0;
  auto value = [&](int32_t& v) {
    ModelReadInteger(in, v);
    if (ModelErrorNumber != 0) j.Fatal = ModelErrorNumber;
    return j.Fatal == 0;
  };
  int32_t n, qx, qy;
  if (!value(n) || !value(qx) || !value(qy)) return j;
  ModelSkipLine(in);
  if (n < 3 || n > kMaxVertices) {
    j.Row = &kPolygonVerdicts[kPolygonBadVertexCount];
    return j;
  }
  std::vector<ModelPoint> v;
  bool sound = Within(qx) && Within(qy);
  for (int32_t k = 1; k <= n; k++) {
    int32_t x, y;
    if (!value(x) || !value(y)) return j;
    ModelSkipLine(in);
    v.push_back(ModelPoint{x, y});
    sound = sound && Within(x) && Within(y);
  }
  if (!sound) {
    j.Row = &kPolygonVerdicts[kPolygonBadCoordinate];
    return j;
  }
  int32_t answer;
  ModelReadInteger(out, answer);
  if (ModelErrorNumber != 0 || !HasToken(output)) {
    j.Row = &kPolygonVerdicts[kPolygonFormat];
    return j;
  }
  if (answer < -1 || answer > 1) {
    j.Row = &kPolygonVerdicts[kPolygonBadValue];
    return j;
  }
  const int truth = Place(v, ModelPoint{qx, qy});
  if (answer == truth) {
    j.Row = &kPolygonVerdicts[kPolygonCorrect];
    j.Result = 1;
  } else {
    j.Row = &kPolygonVerdicts[truth < 0    ? kPolygonTrulyInside
                              : truth == 0 ? kPolygonTrulyOnBorder
                                           : kPolygonTrulyOutside];
  }
  return j;
}

void CallCheck(void*) { CheckPolygonTest(); }

// The witness kind each verdict comes with.
bool KindFits(const VerdictRow* row, PolygonWitnessKind kind) {
  if (row == &kPolygonVerdicts[kPolygonCorrect]) return kind == kPolygonWitnessCorrect;
  if (row == &kPolygonVerdicts[kPolygonFormat])
    return kind == kPolygonWitnessFormat || kind == kPolygonWitnessNoNumber;
  if (row == &kPolygonVerdicts[kPolygonBadValue]) return kind == kPolygonWitnessBadValue;
  if (row == &kPolygonVerdicts[kPolygonBadVertexCount]) return kind == kPolygonWitnessVertexCount;
  if (row == &kPolygonVerdicts[kPolygonBadCoordinate]) return kind == kPolygonWitnessCoordinate;
  return kind == kPolygonWitnessWrong;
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

  const Judgement want = Judge(input, output);
  int status = 0;
  const bool returned = RunGuarded(CallCheck, nullptr, &status);
  const std::string where = "input \"" + Escape(input) + "\" output \"" + Escape(output) + "\": ";
  if (want.Fatal != 0) {
    if (returned) Finding("the check returned; the model ends the run", where);
    if (status != want.Fatal)
      Finding("the run ended with another status",
              where + std::to_string(status) + ", model " + std::to_string(want.Fatal));
    const std::string head = "Runtime error " + std::to_string(want.Fatal) + " at $";
    if (FakeStdout().compare(0, head.size(), head) != 0)
      Finding("fatal end without its report", where + Escape(FakeStdout()));
    return 0;
  }
  if (!returned) Finding("the run ended unexpectedly", where + std::to_string(status));
  const std::string verdict(reinterpret_cast<const char*>(Task.Messages[1][1].Bytes),
                            Task.Messages[1][1].Length);
  if (Task.Kinds[1][1] != want.Row || Task.Results[1][1] != want.Result)
    Finding("the verdict differs from the model",
            where + "verdict \"" + Escape(verdict) + "\" result " +
                std::to_string(Task.Results[1][1]) + ", model \"" + Escape(want.Row->Text) +
                "\" result " + std::to_string(want.Result));
  if (verdict != want.Row->Text) Finding("the verdict's text is not its row's", where);
  if (ErrorNumber != 0) Finding("the check left an error number pending", where);
  const PolygonWitness& w = LastPolygonWitness();
  if (!KindFits(want.Row, w.Kind))
    Finding("the witness does not fit the verdict", where + std::to_string(w.Kind));
  const ByteString line = PolygonWitnessLine(w);
  if (line.Length == 0) Finding("the witness line is empty", where);
  for (int i = 0; i < line.Length; i++)
    if (line.Bytes[i] < 32 || line.Bytes[i] > 126)
      Finding("the witness line holds a byte that is not printable ASCII", where);
  if (!FakeStdout().empty()) Finding("the check wrote to the console", where);
  return 0;
}
