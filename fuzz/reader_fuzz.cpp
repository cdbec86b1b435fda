// A sequence of reads chosen by the fuzzer over an arbitrary file, held
// against the model reading the same file from memory: after every
// operation the value, ErrorNumber and the offset of the next unread byte
// must agree. The platform's raw reads hand the file out in pieces of the
// fuzzer's choosing, through the platform's own read-ahead: so the buffer
// runs dry at every offset, the read-ahead block ends at every offset (a
// piece shorter than the reader's buffer empties it at each read, a longer
// one leaves bytes held for the pair lines to look at), and the reads may
// fail from a chosen offset on.
//
// The pair-line read, which takes as many lines of its form as it chooses,
// is run first; the model then makes the three operations of its statement
// for every line it took, and must find each of them without an error and
// with the same values.
//
// Input layout: byte 0 the number of operations (1..64), then one byte per
// operation (its rest above the operation, the count of a pair-line read),
// then one byte with the number of piece sizes (0..15) and the
// sizes (a byte b: 256 for 0, b itself up to 127, 256 + (b - 128) * 37 from
// 128 on, up to several buffers a piece), then two bytes of failure offset (little endian,
// 0xFFFF for none) and one byte choosing the failure code; the rest is the
// file.
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "textio/textio.h"

namespace {

const char kMainName[] = "data.txt";
const char kOutName[] = "out.txt";

// The platform codes a failing read reports, and the number each leaves:
// a broken pipe is a plain end of the data.
const uint32_t kFailCodes[] = {5, 23, 31, 38, 109, 1117};
uint16_t NumberOf(uint32_t code) {
  if (code == 109) return 0;
  if (code >= 19 && code <= 31) return static_cast<uint16_t>(code + 131);
  return static_cast<uint16_t>(code);
}

enum Op {
  kReadInteger,
  kReadReal,
  kReadLine,
  kSkipLine,
  kEndRead,
  kTakeErrorNumber,
  kCloseText,
  kReadIntegerWriting,  // a read of a file open for writing
  kReadLineUnassigned,  // a read of a file never named
  kReadIntegerPairLines,
  kOpCount
};

const int32_t kMaxPairs = 16;

struct Reader {
  TextFile* File;
  Op Operation;
  int32_t Integer;
  long double Real;
  ByteString Line;
  int32_t PairCount;
  int32_t PairsRead;
  int32_t Xs[kMaxPairs];
  int32_t Ys[kMaxPairs];
};

void RunOperation(void* context) {
  Reader* r = static_cast<Reader*>(context);
  switch (r->Operation) {
    case kReadInteger:
    case kReadIntegerWriting:
      ReadInteger(*r->File, r->Integer);
      break;
    case kReadReal:
      ReadReal(*r->File, r->Real);
      break;
    case kReadLine:
    case kReadLineUnassigned:
      ReadLine(*r->File, r->Line);
      break;
    case kSkipLine:
      SkipLine(*r->File);
      break;
    case kEndRead:
      EndRead(*r->File);
      break;
    case kTakeErrorNumber:
      TakeErrorNumber();
      break;
    case kCloseText:
      CloseText(*r->File);
      break;
    case kReadIntegerPairLines:
      r->PairsRead = ReadIntegerPairLines(*r->File, r->Xs, r->Ys, r->PairCount);
      break;
    case kOpCount:
      break;
  }
}

const char* kOpNames[] = {"ReadInteger", "ReadReal", "ReadLine", "SkipLine", "EndRead",
                          "TakeErrorNumber", "CloseText", "ReadInteger(writing)",
                          "ReadLine(unassigned)", "ReadIntegerPairLines"};

TextFile mainFile;
TextFile writingFile;
TextFile unassignedFile;

struct Trace {
  std::string Text;
  void Add(const std::string& line) { Text += line + "\n"; }
};

[[noreturn]] void Differs(const Trace& trace, const std::string& what) {
  Finding("reader differs from the model", trace.Text + "-> " + what);
}

// The offset of the next byte the reader will hand out: what the platform
// delivered less what still waits in the buffer.
uint64_t ReaderOffset() {
  uint64_t delivered = FakeDelivered(kMainName);
  if (mainFile.Mode != kReading) return delivered;
  return delivered - static_cast<uint64_t>(mainFile.DataEnd - mainFile.Position);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartTextFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  int opCount = next() % 64 + 1;
  std::vector<Op> ops;
  std::vector<int32_t> counts;
  for (int i = 0; i < opCount; i++) {
    uint8_t b = next();
    ops.push_back(static_cast<Op>(b % kOpCount));
    counts.push_back(b / kOpCount % kMaxPairs + 1);
  }
  int pieceCount = next() % 16;
  std::vector<uint32_t> pieces;
  for (int i = 0; i < pieceCount; i++) {
    uint32_t p = next();
    pieces.push_back(p == 0 ? 256 : p < 128 ? p : 256 + (p - 128) * 37);
  }
  uint32_t failLow = next();
  uint32_t failOffset = failLow | (static_cast<uint32_t>(next()) << 8);
  uint32_t failCode = kFailCodes[next() % (sizeof kFailCodes / sizeof kFailCodes[0])];
  std::string bytes(reinterpret_cast<const char*>(data) + (at < size ? at : size),
                    at < size ? size - at : 0);
  uint64_t failAt = failOffset == 0xFFFF ? UINT64_MAX : failOffset;

  FakeReset();
  FakeAddFile(kMainName, bytes, pieces, failAt, failCode);
  ErrorNumber = 0;
  AssignText(mainFile, StrFromC(kMainName));
  OpenTextRead(mainFile);
  AssignText(writingFile, StrFromC(kOutName));
  OpenTextWrite(writingFile);
  memset(&unassignedFile, 0, sizeof unassignedFile);
  if (TakeErrorNumber() != 0) Finding("the fake files did not open", "");

  ModelFile model;
  model.Mode = ModelFile::kReading;
  model.Data = bytes;
  model.Limit = failAt < bytes.size() ? failAt : bytes.size();
  model.FailNumber = failAt <= bytes.size() ? NumberOf(failCode) : 0;
  model.Position = 0;
  ModelFile writingModel;
  writingModel.Mode = ModelFile::kWriting;
  ModelFile unassignedModel;
  unassignedModel.Mode = ModelFile::kUnassigned;
  ModelErrorNumber = 0;

  Trace trace;
  trace.Add("file \"" + Escape(bytes) + "\" pieces " + std::to_string(pieces.size()) +
            " fail at " + (failAt == UINT64_MAX ? std::string("none") : std::to_string(failAt)) +
            " code " + std::to_string(failCode));

  for (size_t opIndex = 0; opIndex < ops.size(); opIndex++) {
    const Op op = ops[opIndex];
    Reader r;
    r.Operation = op;
    r.PairCount = counts[opIndex];
    r.PairsRead = -1;
    r.File = op == kReadIntegerWriting   ? &writingFile
             : op == kReadLineUnassigned ? &unassignedFile
                                         : &mainFile;
    r.Integer = 12345;
    r.Real = 12345.0L;
    r.Line.Length = 7;
    memcpy(r.Line.Bytes, "garbage", 7);

    if (op == kReadIntegerPairLines) {
      const uint16_t pending = ModelErrorNumber;
      int status = 0;
      if (!RunGuarded(RunOperation, &r, &status))
        Differs(trace, "the pair-line read ended the run with status " + std::to_string(status));
      trace.Add("ReadIntegerPairLines " + std::to_string(r.PairCount) + " took " +
                std::to_string(r.PairsRead) + " at model offset " + std::to_string(model.Position));
      if (r.PairsRead < 0 || r.PairsRead > r.PairCount) Differs(trace, "count out of range");
      if (pending != 0 && r.PairsRead != 0) Differs(trace, "lines read while a number was pending");
      for (int32_t k = 0; k < r.PairsRead; k++) {
        int32_t x = 0, y = 0;
        ReadOutcome ox = ModelReadInteger(model, x);
        ReadOutcome oy = ModelReadInteger(model, y);
        ModelSkipLine(model);
        if (ox.Fatal != 0 || oy.Fatal != 0 || ModelErrorNumber != 0)
          Differs(trace, "line " + std::to_string(k) + " taken, but its statement fails");
        if (x != r.Xs[k] || y != r.Ys[k])
          Differs(trace, "line " + std::to_string(k) + " values " + std::to_string(r.Xs[k]) + " " +
                             std::to_string(r.Ys[k]) + ", model " + std::to_string(x) + " " +
                             std::to_string(y));
      }
      if (ErrorNumber != ModelErrorNumber)
        Differs(trace, "ErrorNumber " + std::to_string(ErrorNumber) + ", model " +
                           std::to_string(ModelErrorNumber));
      if (model.Mode == ModelFile::kReading && ReaderOffset() != model.Position)
        Differs(trace, "next unread byte at " + std::to_string(ReaderOffset()) + ", model " +
                           std::to_string(model.Position));
      continue;
    }

    // The model first: it says whether the run is to end here.
    int32_t wantInteger = 0;
    Ext wantReal = ExtZero();
    std::string wantLine;
    ReadOutcome want{0, false};
    switch (op) {
      case kReadInteger:
        want = ModelReadInteger(model, wantInteger);
        break;
      case kReadIntegerWriting:
        want = ModelReadInteger(writingModel, wantInteger);
        break;
      case kReadReal:
        want = ModelReadReal(model, wantReal);
        break;
      case kReadLine:
        ModelReadLine(model, wantLine);
        break;
      case kReadLineUnassigned:
        ModelReadLine(unassignedModel, wantLine);
        break;
      case kSkipLine:
        ModelSkipLine(model);
        break;
      case kEndRead:
        break;
      case kTakeErrorNumber:
        ModelErrorNumber = 0;
        break;
      case kCloseText:
        // Idle while a number is pending; a file that is not open gives 103.
        if (ModelErrorNumber == 0) {
          if (model.Mode == ModelFile::kReading) {
            model.Mode = ModelFile::kClosed;
          } else {
            ModelErrorNumber = 103;
          }
        }
        break;
      case kReadIntegerPairLines:
      case kOpCount:
        break;
    }

    int status = 0;
    bool returned = RunGuarded(RunOperation, &r, &status);
    trace.Add(std::string(kOpNames[op]) + " at model offset " + std::to_string(model.Position));
    if (want.Open) {
      // An over-long exponent: the implementer's choice, as long as the
      // read ends soundly. The model cannot follow further.
      if (!returned && status != 205 && status != 215)
        Differs(trace, "over-long exponent ended with status " + std::to_string(status));
      if (returned && ErrorNumber == 0)
        Differs(trace, "over-long exponent read as a value");
      return 0;
    }
    if (want.Fatal != 0) {
      if (returned) Differs(trace, "the read returned; the model ends with " +
                                       std::to_string(want.Fatal));
      if (status != want.Fatal) Differs(trace, "ended with status " + std::to_string(status));
      std::string head = "Runtime error " + std::to_string(want.Fatal) + " at $";
      if (FakeStdout().compare(0, head.size(), head) != 0)
        Differs(trace, "fatal report \"" + Escape(FakeStdout()) + "\"");
      return 0;
    }
    if (!returned) Differs(trace, "the run ended with status " + std::to_string(status));

    if (ErrorNumber != ModelErrorNumber)
      Differs(trace, "ErrorNumber " + std::to_string(ErrorNumber) + ", model " +
                         std::to_string(ModelErrorNumber));
    if ((op == kReadInteger || op == kReadIntegerWriting) && r.Integer != wantInteger)
      Differs(trace, "value " + std::to_string(r.Integer) + ", model " +
                         std::to_string(wantInteger));
    if (op == kReadReal) {
      uint8_t got[10];
      uint8_t expected[10];
      memcpy(got, &r.Real, 10);
      ExtToBytes(wantReal, expected);
      if (memcmp(got, expected, 10) != 0) Differs(trace, "real bits differ");
    }
    if (op == kReadLine || op == kReadLineUnassigned) {
      std::string got(reinterpret_cast<const char*>(r.Line.Bytes), r.Line.Length);
      if (got != wantLine)
        Differs(trace, "line \"" + Escape(got) + "\", model \"" + Escape(wantLine) + "\"");
    }
    if (model.Mode == ModelFile::kReading && ReaderOffset() != model.Position)
      Differs(trace, "next unread byte at " + std::to_string(ReaderOffset()) + ", model " +
                         std::to_string(model.Position));
    if (writingFile.Mode != kWriting || !FakeFileData(kOutName).empty())
      Differs(trace, "a read changed the file open for writing");
  }
  return 0;
}
