// The hull task's CheckTest on arbitrary test inputs and outputs, with both
// items, held against a plain model of the whole check: the reading model,
// and the hull found another way (the monotone chain in 128-bit arithmetic)
// against which the answer's list is compared corner by corner. Every input
// must end in the model's results of both items and in verdicts of the
// model's kinds, or, where the model ends the run, in its fatal error with
// its report; the sanitizers watch every access.
//
// Where a coordinate lies beyond +-kSafeCoordinate an orientation product
// may leave the 64-bit range, at a place that depends on the order of the
// check's tests: there the check must end the run with 215 or judge as the
// model does.
//
// Input layout: two bytes (little endian) give the length of the test
// input; it follows, and the rest is the contestant's output.
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz/check_harness.h"
#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "kvalor/kvalor.h"
#include "tasks/hull/hull.h"
#include "tests/support/escape.h"

namespace {

typedef __int128 i128;

const char kInputName[] = "BUROK.be1";
const char kOutputName[] = "BUROK.ki1";

const std::string kRight = "HELYES";
const std::string kFormat = "HIBA: Output form\xE1tum hiba!";
const std::string kWrongCount = "HIBA: rossz a cs\xFA" "csok sz\xE1ma!";
const std::string kBadCount = "HIBA: hib\xE1s cs\xFA" "cssz\xE1m!";
const std::string kBadIndex = "HIBA: hib\xE1s pont sorsz\xE1m!";
const std::string kBadPoints = "TEST ERROR: Invalid number of points";
// The verdicts of a list of points of the set that is not the hull.
const std::string kNotHull[] = {
    "HIBA: f\xF6l\xF6sleges cs\xFA" "cs a list\xE1" "ban!",
    "HIBA: a soksz\xF6g nem konvex!",
    "HIBA: a cs\xFA" "csok az \xF3ramutat\xF3 j\xE1r\xE1sa szerint k\xF6vetik egym\xE1st!",
    "HIBA: van a soksz\xF6g\xF6n k\xEDv\xFCli pont!",
};

struct P {
  int64_t x, y;
};
bool operator==(const P& a, const P& b) { return a.x == b.x && a.y == b.y; }
bool operator<(const P& a, const P& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

int Orient(const P& a, const P& b, const P& c) {
  const i128 d = static_cast<i128>(b.x - a.x) * (c.y - a.y) - static_cast<i128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

// The hull's corners, counter-clockwise from the least point.
std::vector<P> ModelHull(std::vector<P> pts) {
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  if (pts.size() <= 1) return pts;
  std::vector<P> chain;
  for (size_t i = 0; i < pts.size(); i++) {
    while (chain.size() >= 2 && Orient(chain[chain.size() - 2], chain.back(), pts[i]) <= 0)
      chain.pop_back();
    chain.push_back(pts[i]);
  }
  const size_t lower = chain.size() + 1;
  for (size_t i = pts.size() - 1; i-- > 0;) {
    while (chain.size() >= lower && Orient(chain[chain.size() - 2], chain.back(), pts[i]) <= 0)
      chain.pop_back();
    chain.push_back(pts[i]);
  }
  chain.pop_back();
  return chain;
}

bool IsHull(const std::vector<P>& list, const std::vector<P>& hull) {
  if (list.size() != hull.size()) return false;
  if (hull.size() == 2)
    return (list[0] == hull[0] && list[1] == hull[1]) || (list[0] == hull[1] && list[1] == hull[0]);
  for (size_t shift = 0; shift < hull.size(); shift++) {
    bool same = true;
    for (size_t i = 0; i < hull.size() && same; i++) same = list[i] == hull[(i + shift) % hull.size()];
    if (same) return true;
  }
  return false;
}

struct Judgement {
  uint16_t Fatal;
  bool MayOverflow;       // a coordinate beyond the safe bound
  std::string Count, List;  // List empty: one of kNotHull
};

P gPoints[hull::kMaxPoints + 1];

Judgement Judge(const std::string& input, const std::string& output) {
  Judgement j{0, false, "", ""};
  ModelFile in{ModelFile::kReading, input, input.size(), 0, 0};
  ModelFile out{ModelFile::kReading, output, output.size(), 0, 0};
  ModelErrorNumber = 0;
  auto value = [&](int32_t& v) {
    ModelReadInteger(in, v);
    if (ModelErrorNumber != 0) j.Fatal = ModelErrorNumber;
    return j.Fatal == 0;
  };
  int32_t n;
  if (!value(n)) return j;
  ModelSkipLine(in);
  if (n < 1 || n > hull::kMaxPoints) {
    j.Count = j.List = kBadPoints;
    return j;
  }
  for (int32_t i = 1; i <= n; i++) {
    int32_t x, y;
    if (!value(x) || !value(y)) return j;
    ModelSkipLine(in);
    gPoints[i] = P{x, y};
    if (x < -kSafeCoordinate || x > kSafeCoordinate || y < -kSafeCoordinate || y > kSafeCoordinate)
      j.MayOverflow = true;
  }
  int32_t h;
  ModelReadInteger(out, h);
  if (ModelErrorNumber != 0) {
    ModelErrorNumber = 0;
    j.Count = j.List = kFormat;
    return j;
  }
  const std::vector<P> hullCorners = ModelHull(std::vector<P>(gPoints + 1, gPoints + n + 1));
  j.Count = static_cast<size_t>(h) == hullCorners.size() ? kRight : kWrongCount;
  if (h < 1 || h > n) {
    j.List = kBadCount;
    return j;
  }
  std::vector<P> list;
  for (int32_t k = 0; k < h; k++) {
    int32_t c;
    ModelReadInteger(out, c);
    if (ModelErrorNumber != 0) {
      ModelErrorNumber = 0;
      j.List = kFormat;
      return j;
    }
    if (c < 1 || c > n) {
      j.List = kBadIndex;
      return j;
    }
    list.push_back(gPoints[c]);
  }
  j.List = IsHull(list, hullCorners) ? kRight : "";
  return j;
}

void CallCheckTest(void*) { hull::CheckTest(); }

std::string Recorded(int32_t item) {
  return std::string(reinterpret_cast<const char*>(Task.Messages[item][1].Bytes),
                     Task.Messages[item][1].Length);
}

bool VerdictFits(const std::string& got, const std::string& want) {
  if (!want.empty()) return got == want;
  for (const std::string& v : kNotHull)
    if (got == v) return true;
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
  Task.ItemCount = 2;
  for (int32_t item = 1; item <= 2; item++) {
    Task.Results[item][1] = 0;
    Task.Messages[item][1].Length = 0;
    Task.Kinds[item][1] = nullptr;
  }

  const Judgement want = Judge(input, output);
  int status = 0;
  const bool returned = RunGuarded(CallCheckTest, nullptr, &status);
  const std::string where = "input \"" + Escape(input) + "\" output \"" + Escape(output) + "\": ";

  if (want.Fatal != 0 || (!returned && want.MayOverflow)) {
    const int fatal = want.Fatal != 0 ? want.Fatal : 215;
    if (returned) Finding("the check returned; the model ends the run", where + std::to_string(fatal));
    if (status != fatal)
      Finding("the run ended with another status",
              where + std::to_string(status) + ", model " + std::to_string(fatal));
    const std::string head = "Runtime error " + std::to_string(fatal) + " at $";
    if (FakeStdout().compare(0, head.size(), head) != 0)
      Finding("fatal end without its report", where + Escape(FakeStdout()));
    return 0;
  }
  if (!returned) Finding("the run ended unexpectedly", where + std::to_string(status));
  for (int32_t item = 1; item <= 2; item++) {
    const std::string got = Recorded(item);
    const std::string& model = item == 1 ? want.Count : want.List;
    if (!VerdictFits(got, model))
      Finding("a verdict differs from the model",
              where + "item " + std::to_string(item) + " \"" + Escape(got) + "\", model \"" +
                  Escape(model) + "\"");
    if (Task.Results[item][1] != (got == kRight ? 1 : 0))
      Finding("a result does not fit its verdict", where + std::to_string(item));
    if (Task.Kinds[item][1] == nullptr || got != Task.Kinds[item][1]->Text)
      Finding("the check recorded no row of its verdict beside the text", where + Escape(got));
  }
  if (ErrorNumber != 0) Finding("the check left an error number pending", where);
  const ByteString line = hull::WitnessLine(hull::LastWitness());
  if (line.Length == 0) Finding("the witness line is empty", where);
  for (int i = 0; i < line.Length; i++)
    if (line.Bytes[i] < 32 || line.Bytes[i] > 126)
      Finding("the witness line holds a byte that is not printable ASCII", where);
  if (!FakeStdout().empty()) Finding("the check wrote to the console", where);
  return 0;
}
