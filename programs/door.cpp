// The part every door to another judging system shares: one test judged by
// the one check, its verdict classified, the message built, and the
// unchecked writes that hand it over.
#include "programs/door.h"

#include <stdlib.h>
#include <string.h>

#include "textio/win1250.h"
#include "kvalor/kvalor.h"
#include "kvalor/task.h"

namespace {

// The door's report, for the fatal handler, which cannot return into the
// door.
DoorReport gReport = nullptr;

// The file a door writes its verdict into (judgemessage.txt, the result
// file), open only inside WriteDoorFile.
TextFile gReportFile;

DoorLineEnd gLineEnd = kDoorCrLf;

// A verdict text widened to a general byte string.
ByteString Widened(const VerdictText& text) {
  ByteString result;
  result.Length = text.Length;
  memcpy(result.Bytes, text.Bytes, text.Length);
  return result;
}

// What each fatal error of a check run means for the test. The numbers
// are those of the text-files layer and the geometry (run.h, files.h).
const char* FatalDetail(uint16_t number) {
  switch (number) {
    case kErrorBadNumber:
      return "a value of the test input is not a valid number";
    case kFatalRangeCheck:
      return "an orientation product leaves the signed 64-bit range: the test's coordinates "
             "are too large";
    case kFatalIndexRange:
      return "an index beyond the checker's records";
    case kFatalOverflow:
    case kFatalDivisionByZero:
    case kFatalInvalidOperation:
      return "a floating-point failure";
    default:
      return "the test input could not be read";
  }
}

void DoorFatal(uint16_t number) {
  // A fatal error may come from a checked read that had just taken its
  // number; nothing may stay pending into the report's writes.
  TakeErrorNumber();
  DoorResult result;
  result.Outcome = kDoorTestError;
  result.Verdict = StrConcat(StrFromC(kFrameworkVerdicts[kVerdictFatal].Text), IntToText(number));
  result.Detail = StrFromC(FatalDetail(number));
  result.Witness = false;
  // When the check was judging, its witness line says the same and also
  // where in the test it stopped.
  if (kTask.NoteFatal(number)) result.Detail = kTask.WitnessLine();
  if (gReport != nullptr) gReport(result);
  // A report that returns leaves the ordinary fatal report to follow.
}

[[noreturn]] void Report(const DoorResult& result) {
  gReport(result);
  // Every door's report ends the run; one that returned must still not let
  // the process end with a status that reads as a verdict.
  EndRun(255);
}

}  // namespace

DoorOutcome DoorOutcomeOf(VerdictClass verdictClass) {
  switch (verdictClass) {
    case kClassCorrect: return kDoorCorrect;
    case kClassFormat: return kDoorFormatError;
    case kClassNoOutput: return kDoorNoOutput;
    case kClassWrong:
    case kClassTime:
    case kClassNoProgram: return kDoorWrong;
    case kClassTestProblem: break;
  }
  return kDoorTestError;
}

void ClearDoorText(DoorText& text) { text.Length = 0; }

void AppendDoorBytes(DoorText& text, const char* bytes, int32_t count) {
  for (int32_t i = 0; i < count && text.Length < kDoorTextCapacity; i++)
    text.Bytes[text.Length++] = bytes[i];
}

void AppendDoorText(DoorText& text, const char* bytes) {
  AppendDoorBytes(text, bytes, static_cast<int32_t>(strlen(bytes)));
}

void AppendWin1250AsUtf8(DoorText& text, const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    uint8_t encoded[3];
    uint8_t b = bytes[i];
    int32_t n = b < 32 || b == 127 ? Win1250AsUtf8('?', encoded) : Win1250AsUtf8(b, encoded);
    // A character that does not fit whole is left out, never cut.
    if (text.Length + n > kDoorTextCapacity) continue;
    AppendDoorBytes(text, reinterpret_cast<const char*>(encoded), n);
  }
}

void AppendXmlEscaped(DoorText& text, const DoorText& message) {
  for (int32_t i = 0; i < message.Length; i++) {
    switch (message.Bytes[i]) {
      case '&': AppendDoorText(text, "&amp;"); break;
      case '<': AppendDoorText(text, "&lt;"); break;
      case '>': AppendDoorText(text, "&gt;"); break;
      case '"': AppendDoorText(text, "&quot;"); break;
      default: AppendDoorBytes(text, &message.Bytes[i], 1); break;
    }
  }
}

const char* DoorTextCStr(DoorText& text) {
  text.Bytes[text.Length] = '\0';
  return text.Bytes;
}

DoorResult DoorFailure(const char* verdict, const char* detail) {
  DoorResult result;
  result.Outcome = kDoorTestError;
  result.Verdict = StrFromC(verdict);
  result.Detail = StrFromC(detail);
  result.Witness = false;
  return result;
}

void BuildDoorMessage(const DoorResult& result, const char* separator, DoorText& message) {
  ClearDoorText(message);
  AppendWin1250AsUtf8(message, result.Verdict.Bytes, result.Verdict.Length);
  if (result.Detail.Length > 0) {
    AppendDoorText(message, separator);
    AppendWin1250AsUtf8(message, result.Detail.Bytes, result.Detail.Length);
  }
}

void RunDoor(const char* inputPath, const char* answerPath, const char* outputPath,
             DoorReport report) {
  gReport = report;
  SetFatalHandler(DoorFatal);

  // The judging system's paths may be of any length: each file is opened
  // by its whole path.
  OpenTextReadPath(ExpectedFile, answerPath);
  if (TakeErrorNumber() != 0)
    Report(DoorFailure(kFrameworkVerdicts[kVerdictNoExpected].Text,
                       "the answer file cannot be opened"));
  CloseText(ExpectedFile);
  TakeErrorNumber();

  OneTestState state = PrepareOneTest(inputPath, outputPath);
  if (state == kOneTestReady) kTask.Check();
  CloseText(InputFile);
  TakeErrorNumber();
  CloseText(OutputFile);
  TakeErrorNumber();

  DoorResult result;
  result.Verdict = Widened(Task.Messages[1][1]);
  // The row the check or the framework recorded; a text recorded without
  // one is nothing known to judge the contestant, so it counts against no
  // one.
  const VerdictRow* kind = Task.Kinds[1][1];
  result.Outcome = kind != nullptr ? DoorOutcomeOf(kind->Class) : kDoorTestError;
  result.Detail.Length = 0;
  result.Witness = false;
  if (result.Verdict.Length == 0) {
    result.Verdict = StrFromC(kFrameworkVerdicts[kVerdictMissing].Text);
    result.Outcome = kDoorTestError;
    result.Detail = StrFromC("the check recorded no verdict");
  } else if (state == kOneTestReady && result.Outcome != kDoorCorrect) {
    // Why: the same witness line the framework's checker writes.
    result.Detail = kTask.WitnessLine();
    result.Witness = result.Outcome != kDoorTestError;
  }
  Report(result);
}

void SetDoorLineEnd(DoorLineEnd lineEnd) { gLineEnd = lineEnd; }

bool WriteDoorLine(TextFile& file, const DoorText& text) {
  for (int32_t start = 0; start < text.Length; start += kMaxStringLength) {
    ByteString piece;
    int32_t n = text.Length - start;
    if (n > kMaxStringLength) n = kMaxStringLength;
    memcpy(piece.Bytes, text.Bytes + start, static_cast<size_t>(n));
    piece.Length = static_cast<uint8_t>(n);
    WriteStr(file, piece, 0);
  }
  if (gLineEnd == kDoorLf) {
    WriteChar(file, '\n', 0);
    EndWrite(file);
  } else {
    EndLine(file);
  }
  return TakeErrorNumber() == 0;
}

void EndDoorWithLine(const char* prefix, const char* text, uint8_t status) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorText(line, prefix);
  AppendDoorText(line, text);
  WriteDoorLine(StdError(), line);
  EndRun(status);
}

bool WriteDoorFile(const char* path, const DoorText& text) {
  OpenTextWritePath(gReportFile, path);
  if (TakeErrorNumber() != 0) return false;
  bool written = WriteDoorLine(gReportFile, text);
  CloseText(gReportFile);
  return TakeErrorNumber() == 0 && written;
}

int TakeDoorOptions(int argc, char** argv, bool testlibOptions, DoorOptions& options,
                    const char* failPrefix, uint8_t failStatus) {
  // The organiser's switch in the environment: for systems that pass no
  // argument of their own choosing but hand their environment on.
  const char* fromEnvironment = getenv("KV_DOOR_DETAILS");
  options.Details = fromEnvironment != nullptr && strcmp(fromEnvironment, "1") == 0;
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (strcmp(arg, "--details") == 0) {
      options.Details = true;
      continue;
    }
    if (testlibOptions && (strcmp(arg, "--testset") == 0 || strcmp(arg, "--group") == 0)) {
      if (i + 1 >= argc) {
        DoorText why;
        ClearDoorText(why);
        AppendDoorText(why, arg);
        AppendDoorText(why, " needs a name after it");
        EndDoorWithLine(failPrefix, DoorTextCStr(why), failStatus);
      }
      i++;
      continue;
    }
    argv[kept++] = argv[i];
  }
  return kept;
}

bool AsksForHelp(int argc, char** argv) {
  return argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0);
}

void AppendDoorPattern(DoorText& text, const char* pattern) {
  for (const char* p = pattern; *p != '\0'; p++) {
    if (p[0] == '$' && p[1] == 'N') {
      AppendDoorText(text, kTask.Name);
      p++;
    } else if (p[0] == '$' && p[1] == 'T') {
      AppendDoorText(text, kTask.Noun);
      p++;
    } else {
      AppendDoorBytes(text, p, 1);
    }
  }
}

void EndDoorWithUsage(const char* prefix, const char* usage, uint8_t status) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorPattern(line, usage);
  EndDoorWithLine(prefix, DoorTextCStr(line), status);
}

void EndDoorWithHelp(const char* const* lines, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    DoorText line;
    ClearDoorText(line);
    AppendDoorPattern(line, lines[i]);
    WriteDoorLine(StdOutput(), line);
  }
  EndRun(0);
}
