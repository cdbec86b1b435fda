// The nearest-point task's check on arbitrary test inputs and outputs, held against a plain
// model of the whole check: the reading model for every value, squared distances in 128 bits
// (past 2^64 - 1 the model's fatal error 215). Both items' verdicts and results, and the witness
// line, which names the first nearest point and the least squared distance, must be the model's;
// the sanitizers watch every access.
//
// Input layout: two bytes (little endian) give the length of the test input; it follows, and
// the rest is the contestant's output. An input of odd length is judged as a run of one item,
// where item 1 stands for the whole answer.
#include <stdint.h>

#include <string>

#include "fuzz/check_harness.h"
#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "kvalor/kvalor.h"
#include "kvalor/task.h"

namespace {

typedef unsigned __int128 u128;  // the model's own arithmetic, independent of the check's

const std::string kRight = "HELYES", kFormat = "HIBA: Output form\xE1tum hiba!";
const std::string kBadIndex = "HIBA: hib\xE1s pont sorsz\xE1m!";
const std::string kNotNearest = "HIBA: van q-hoz k\xF6zelebbi pont!";
const std::string kNotFirst = "HIBA: van kisebb sorsz\xE1m\xFA legk\xF6zelebbi pont!";
const std::string kBadCount = "TEST ERROR: Invalid number of points";

struct Judgement {
  uint16_t Fatal = 0;
  std::string Verdict[3];  // items 1 and 2 of a run of two
  std::string Witness;
};

int64_t gX[100001], gY[100001];

u128 Squared(int64_t x, int64_t y, int64_t qx, int64_t qy) {
  u128 dx = static_cast<u128>(x > qx ? x - qx : qx - x), dy = static_cast<u128>(y > qy ? y - qy : qy - y);
  return dx * dx + dy * dy;
}

std::string Decimal(u128 v) {
  std::string s;
  do s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  while ((v /= 10) != 0);
  return s;
}

Judgement Judge(const std::string& input, const std::string& output) {
  Judgement j;
  ModelFile in{ModelFile::kReading, input, input.size(), 0, 0};
  ModelFile out{ModelFile::kReading, output, output.size(), 0, 0};
  ModelErrorNumber = 0;
  int32_t line = 1;  // of the point being read: q stands on n's line
  auto fatal = [&](uint16_t number) {
    j.Fatal = number;
    j.Witness = "the check stopped on line " + std::to_string(line) + " of the test input";
  };
  auto value = [&](int32_t& v) {
    ModelReadInteger(in, v);
    if (ModelErrorNumber != 0) fatal(ModelErrorNumber);
    return j.Fatal == 0;
  };
  // n and q on the first line, read before n is judged.
  int32_t n, qx, qy;
  if (!value(n) || !value(qx) || !value(qy)) return j;
  ModelSkipLine(in);
  if (n < 1 || n > 100000) {
    j.Verdict[1] = j.Verdict[2] = kBadCount;
    j.Witness = "the test input gives n = " + std::to_string(n) + ", not within 1..100000";
    return j;
  }
  u128 least = 0;
  int32_t first = 0;
  for (int32_t i = 1; i <= n; i++) {
    line = i + 1;
    int32_t x, y;
    if (!value(x) || !value(y)) return j;
    ModelSkipLine(in);
    gX[i] = x;
    gY[i] = y;
    u128 d = Squared(x, y, qx, qy);
    if (d > UINT64_MAX) {
      fatal(215);
      return j;
    }
    if (first == 0 || d < least) {
      first = i;
      least = d;
    }
  }
  j.Witness = "n = " + std::to_string(n) + "; point " + std::to_string(first) +
              " is the first nearest to q, at squared distance " + Decimal(least);
  int32_t c;
  ModelReadInteger(out, c);
  if (ModelErrorNumber != 0) {
    j.Verdict[1] = j.Verdict[2] = kFormat;
    return j;
  }
  j.Verdict[1] = c < 1 || c > n                            ? kBadIndex
                 : Squared(gX[c], gY[c], qx, qy) == least ? kRight
                                                            : kNotNearest;
  j.Verdict[2] = j.Verdict[1] == kRight && c != first ? kNotFirst : j.Verdict[1];
  return j;
}

void CallCheck(void*) { kTask.Check(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartTextFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input, output;
  if (!SplitCheckInput(data, size, input, output)) return 0;
  if (!OpenCheckFiles("KOZEL.be1", input, "KOZEL.ki1", output))
    Finding("the fake files did not open", "");
  CurrentTest = 1;
  const int32_t items = size % 2 == 0 ? 2 : 1;
  Task.ItemCount = items;
  for (int item = 1; item <= 2; item++) {
    Task.Results[item][1] = 0;
    Task.Messages[item][1].Length = 0;
    Task.Kinds[item][1] = nullptr;
  }

  Judgement want = Judge(input, output);
  if (items == 1) {
    want.Verdict[1] = want.Verdict[2];
    want.Verdict[2] = "";
  }
  int status = 0;
  bool returned = RunGuarded(CallCheck, nullptr, &status);
  std::string where = "input \"" + Escape(input) + "\" output \"" + Escape(output) + "\": ";
  if (want.Fatal != 0) {
    if (returned) Finding("the check returned; the model ends the run", where + std::to_string(want.Fatal));
    if (status != want.Fatal)
      Finding("the run ended with another status",
              where + std::to_string(status) + ", model " + std::to_string(want.Fatal));
    if (!kTask.NoteFatal(static_cast<uint16_t>(status)))
      Finding("the check did not note its fatal error", where);
    ByteString line = kTask.WitnessLine();
    if (std::string(reinterpret_cast<const char*>(line.Bytes), line.Length) != want.Witness)
      Finding("the fatal error's witness line differs from the model", where);
    return 0;
  }
  if (!returned) Finding("the run ended unexpectedly", where + std::to_string(status));
  for (int item = 1; item <= 2; item++) {
    std::string verdict(reinterpret_cast<const char*>(Task.Messages[item][1].Bytes),
                        Task.Messages[item][1].Length);
    if (item > items) {
      if (!verdict.empty()) Finding("a run of one item got a verdict of item 2", where);
      continue;
    }
    if (verdict != want.Verdict[item] || Task.Results[item][1] != (verdict == kRight ? 1 : 0))
      Finding("a verdict differs from the model", where + "item " + std::to_string(item) + " \"" +
                                                      Escape(verdict) + "\", model \"" +
                                                      Escape(want.Verdict[item]) + "\"");
    if (Task.Kinds[item][1] == nullptr || verdict != Task.Kinds[item][1]->Text)
      Finding("the check recorded no row of its verdict beside the text", where + Escape(verdict));
  }
  if (ErrorNumber != 0) Finding("the check left an error number pending", where);
  ByteString line = kTask.WitnessLine();
  std::string witness(reinterpret_cast<const char*>(line.Bytes), line.Length);
  if (witness != want.Witness)
    Finding("the witness line differs from the model", where + "\"" + Escape(witness) + "\"");
  if (line.Length == 0) Finding("the witness line is empty", where);
  for (int i = 0; i < line.Length; i++)
    if (line.Bytes[i] < 32 || line.Bytes[i] > 126)
      Finding("the witness line holds a byte that is not printable ASCII", where);
  if (!FakeStdout().empty()) Finding("the check wrote to the console", where);
  return 0;
}
