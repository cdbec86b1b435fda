// The input validator of a task (NAME_input, whose process entry is
// programs/validator.cpp), the same for every task, for judging
// systems that check every test input before they judge on it (the Kattis
// problem package format asks for one) and for the organiser's own check
// of a judge directory (tools/check_inputs.sh):
//
//   NAME_input [--strict] [--input PATH] [flags...] < test_input
//
// Exit status 42 when the input is a sound test, 43 (and the reason on the
// standard error) when it is not, 2 for a wrong command line. What a sound
// test is, is the task's rule (kTaskInput.ValidateInput), read through the reads
// of programs/validator.h: by the check's own reading rules, or with
// --strict exactly in the generator's form. Other flags (the problem's
// input_validator_flags) are ignored.
//
// Test inputs are the organiser's, and a judging system that checks them
// before the contest (problemtools' verifyproblem among them) expects its
// validator to refuse every other spelling of the same values, so the
// exported packages use --strict. A contestant's output is never read so:
// the check keeps its own reading rules for it.
#include "programs/validator.h"

#include <stdint.h>
#include <string.h>

#include "kvalor/task.h"

struct ValidatorReads {
  TextFile Input;
  // --strict: the generator's form.
  bool Strict;
  // The line being read, from 1; whether the next value is its first; and
  // the line end of the first line, which every other line must have too.
  int32_t Line;
  bool AtLineStart;
  enum LineEnding { kNoLineEndYet, kEndsCrLf, kEndsLf } Ending;
};

namespace {

const uint8_t kValid = 42;
const uint8_t kInvalid = 43;
const uint8_t kUsageError = 2;

ValidatorReads gReads;

void InvalidOnFatal(uint16_t number) {
  TakeErrorNumber();
  RefuseInput(number == kErrorBadNumber ? "a value is not a valid integer"
                                        : "the input cannot be read");
}

// The strict form's refusal: what is wrong, on which line.
[[noreturn]] void NotStrict(ValidatorReads& reads, const char* what) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorText(line, "line ");
  ByteString number = IntToText(reads.Line);
  AppendDoorBytes(line, reinterpret_cast<const char*>(number.Bytes), number.Length);
  AppendDoorText(line, ": ");
  AppendDoorText(line, what);
  RefuseInputText(line);
}

// The next byte of the test input as it stands, -1 at its end; not taken.
// The strict form is a matter of bytes, below the reader's rules.
int32_t PeekByte(ValidatorReads& reads) {
  TextFile& in = reads.Input;
  if (in.Position >= in.DataEnd) {
    Fill(in);
    CheckErrorNumber();
  }
  return in.Position < in.DataEnd ? in.Buffer[in.Position] : -1;
}

void TakeByte(ValidatorReads& reads) { reads.Input.Position++; }

bool EndsValue(int32_t c) { return c == ' ' || c == '\r' || c == '\n' || c == -1; }

// One value that must be there, by the check's rules: the end of the data is
// a missing value.
int32_t LenientValue(ValidatorReads& reads) {
  SkipBlanks(reads.Input);
  CheckErrorNumber();
  if (AtTextEnd(reads.Input)) RefuseInput("the input ends before its last value");
  CheckErrorNumber();
  int32_t value;
  ReadInteger(reads.Input, value);
  CheckErrorNumber();
  return value;
}

// One value in the generator's form: the first of its line at the line's
// start, every other one after exactly one blank; the value itself "0" or
// an optional minus sign and digits without a leading zero (so no "-0"
// either).
int32_t StrictValue(ValidatorReads& reads) {
  int32_t c = PeekByte(reads);
  if (reads.AtLineStart) {
    if (c == -1) RefuseInput("the input ends before its last value");
    if (c == ' ') NotStrict(reads, "a blank at the start of the line");
    if (c == '\r' || c == '\n') NotStrict(reads, "an empty line");
  } else {
    if (c == -1) RefuseInput("the input ends before its last value");
    if (c != ' ') NotStrict(reads, "the line ends before its last value");
    TakeByte(reads);
    c = PeekByte(reads);
    if (c == ' ') NotStrict(reads, "more than one blank between two values");
    if (EndsValue(c)) NotStrict(reads, "a blank at the end of the line");
  }
  bool negative = c == '-';
  if (negative) {
    TakeByte(reads);
    c = PeekByte(reads);
  }
  // Ten digits hold every 32-bit value; an eleventh makes any value too
  // large, and is not added up.
  int32_t digits = 0;
  bool plain = true;
  int64_t magnitude = 0;
  int32_t leading = c;
  while (!EndsValue(c)) {
    if (c < '0' || c > '9') plain = false;
    if (plain && digits < 11) magnitude = magnitude * 10 + (c - '0');
    digits++;
    TakeByte(reads);
    c = PeekByte(reads);
  }
  if (!plain || digits == 0) NotStrict(reads, "a value that is no plain decimal integer");
  if (leading == '0' && negative) NotStrict(reads, "a zero after a minus sign");
  if (leading == '0' && digits > 1) NotStrict(reads, "a value with a leading zero");
  int64_t value = negative ? -magnitude : magnitude;
  if (digits > 10 || value < INT32_MIN || value > INT32_MAX)
    NotStrict(reads, "a value is not a valid integer");
  return static_cast<int32_t>(value);
}

// The end of a line in the strict form: right behind its last value, CR LF
// or LF, the same as the first line's.
void StrictLineEnd(ValidatorReads& reads) {
  int32_t c = PeekByte(reads);
  if (c == ' ') {
    while (c == ' ') {
      TakeByte(reads);
      c = PeekByte(reads);
    }
    if (c == '\r' || c == '\n' || c == -1) NotStrict(reads, "a blank at the end of the line");
    NotStrict(reads, "more values than the line holds");
  }
  if (c == -1) NotStrict(reads, "no line end after the line's last value");
  ValidatorReads::LineEnding ending = ValidatorReads::kEndsLf;
  TakeByte(reads);
  if (c == '\r') {
    if (PeekByte(reads) != '\n') NotStrict(reads, "a CR without an LF after it");
    TakeByte(reads);
    ending = ValidatorReads::kEndsCrLf;
  }
  if (reads.Ending == ValidatorReads::kNoLineEndYet) reads.Ending = ending;
  if (ending != reads.Ending)
    NotStrict(reads, ending == ValidatorReads::kEndsLf
                         ? "the line ends with LF, the first line with CR LF"
                         : "the line ends with CR LF, the first line with LF");
  reads.Line++;
}

[[noreturn]] void EndWithHelp() {
  const char* head[] = {
      "$N_input [--strict] [--input PATH] [flags...] < INPUT",
      "The $T's input validator: reads one test input from the standard input,",
      "or from PATH with --input, by the check's own reading rules.",
      "  --strict  the input must also be in the generator's form: values separated by",
      "            one blank, none at a line's start or end, no empty line, integers",
      "            without a leading zero or a zero after a minus sign, every line",
      "            ended by CR LF or every line by LF, nothing after the last line",
      "  flags...  the problem's input_validator_flags: ignored",
  };
  const char* tail[] = {
      "Exit status: 42 a sound test; 43 not (the reason on the standard error, one line",
      "ended by CR LF); 2 a wrong command line.",
  };
  const int32_t kMostLines = 64;
  const char* lines[kMostLines];
  int32_t count = 0;
  for (const char* line : head) lines[count++] = line;
  for (int32_t i = 0; i < kTaskInput.RuleLineCount && count < kMostLines - 2; i++)
    lines[count++] = kTaskInput.RuleLines[i];
  for (const char* line : tail) lines[count++] = line;
  EndDoorWithHelp(lines, count);
}

}  // namespace

int32_t ReadInputValue(ValidatorReads& reads) {
  int32_t value = reads.Strict ? StrictValue(reads) : LenientValue(reads);
  reads.AtLineStart = false;
  return value;
}

void EndInputLine(ValidatorReads& reads) {
  if (reads.Strict) {
    StrictLineEnd(reads);
  } else {
    // By the check's rules the rest of the line is passed over.
    SkipLine(reads.Input);
    CheckErrorNumber();
  }
  reads.AtLineStart = true;
}

void EndInput(ValidatorReads& reads, const char* last) {
  DoorText why;
  ClearDoorText(why);
  AppendDoorText(why, "more follows ");
  AppendDoorText(why, last);
  if (reads.Strict) {
    // Nothing at all after the last line's end.
    if (PeekByte(reads) == -1) return;
    AppendDoorText(why, "'s line");
    NotStrict(reads, DoorTextCStr(why));
  }
  // By the check's rules, nothing but blanks.
  SkipBlanks(reads.Input);
  CheckErrorNumber();
  if (!AtTextEnd(reads.Input)) RefuseInputText(why);
}

void RefuseInputText(const DoorText& why) {
  WriteDoorLine(StdError(), why);
  EndRun(kInvalid);
}

void RefuseInput(const char* why) {
  DoorText line;
  ClearDoorText(line);
  AppendDoorText(line, why);
  RefuseInputText(line);
}

void RunInputValidator(int argc, char** argv) {
  StartTextFiles();
  if (AsksForHelp(argc, argv)) EndWithHelp();
  const char* path = nullptr;
  gReads.Strict = false;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--strict") == 0) gReads.Strict = true;
    if (strcmp(argv[i], "--input") != 0) continue;
    if (i + 1 >= argc || path != nullptr)
      EndDoorWithUsage("", "$N_input: --input takes one PATH, once", kUsageError);
    path = argv[++i];
  }
  SetFatalHandler(InvalidOnFatal);
  if (path == nullptr) {
    OpenStdInput(gReads.Input);
  } else {
    OpenTextReadPath(gReads.Input, path);
    if (TakeErrorNumber() != 0) {
      DoorText prefix;
      ClearDoorText(prefix);
      AppendDoorPattern(prefix, "$N_input: cannot open the test input ");
      EndDoorWithLine(DoorTextCStr(prefix), path, kUsageError);
    }
  }
  gReads.Line = 1;
  gReads.AtLineStart = true;
  gReads.Ending = ValidatorReads::kNoLineEndYet;
  kTaskInput.ValidateInput(gReads);
  EndRun(kValid);
}
