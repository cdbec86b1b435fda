// The checker's main program, the same for every task: every test of the
// task in turn, judged by the task's check (kTask, kvalor/task.h), then the
// grade file. Every test that is not accepted also gets one line on
// standard error that says why; the console lines, the grade file and the
// exit status are the same with or without it.
#include "kvalor/installation.h"
#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "textio/win1250.h"

const char* CheckerTitle() { return kTask.CheckerTitle; }

namespace {

// "test 3 (3): " opens every line.
void PutTestHead(TextFile& err) {
  WriteStr(err, StrFromC("test "), 0);
  WriteInt(err, CurrentTest, 0);
  WriteStr(err, StrFromC(" ("), 0);
  WriteStr(err, TestId, 0);
  WriteStr(err, StrFromC("): "), 0);
}

// Standard error is a diagnostic: a failure to write it (closed, full, a
// reader gone) changes nothing else of the run, so its number is dropped.
void EndErrorLine(TextFile& err) {
  EndLine(err);
  TakeErrorNumber();
}

// The first item of the current test whose verdict is not a correct
// answer's, or 0 when every item's is.
int32_t FirstItemNotCorrect() {
  for (int32_t item = 1; item <= Task.ItemCount; item++) {
    const VerdictRow* kind = Task.Kinds[item][CurrentTest];
    if (kind == nullptr || kind->Class != kClassCorrect) return item;
  }
  return 0;
}

// The line of the current test: the verdict of its first item that is not
// correct, in UTF-8, and, when the check judged the test, the witness.
// Nothing when every item is correct.
void ReportTest(bool judged) {
  int32_t item = FirstItemNotCorrect();
  if (item == 0) return;
  const VerdictText& verdict = Task.Messages[item][CurrentTest];
  ByteString text;
  text.Length = verdict.Length;
  for (int i = 0; i < verdict.Length; i++) text.Bytes[i] = verdict.Bytes[i];
  TextFile& err = StdError();
  PutTestHead(err);
  WriteStr(err, text.Length > 0 ? VerdictUtf8(text) : StrFromC("(no verdict)"), 0);
  // What the framework knows of the run (a missing time file, a failed
  // run's status) comes first: a crashed run's empty output is no answer
  // the contestant chose.
  ByteString note = RunNote();
  if (note.Length > 0) {
    WriteStr(err, StrFromC(" -- "), 0);
    WriteStr(err, note, 0);
  }
  if (judged) {
    WriteStr(err, StrFromC(note.Length > 0 ? "; then: " : " -- "), 0);
    WriteStr(err, kTask.WitnessLine(), 0);
  }
  EndErrorLine(err);
}

// A fatal error while a test is judged (a malformed test input, an
// overflowing product): its line goes out before the fatal report, which
// follows on standard output as always.
void ReportFatal(uint16_t number) {
  if (!kTask.NoteFatal(number)) return;
  TextFile& err = StdError();
  PutTestHead(err);
  WriteStr(err, kTask.WitnessLine(), 0);
  EndErrorLine(err);
}

}  // namespace

void CheckerMain() {
  SetFatalHandler(ReportFatal);
  // The bound is taken once, before the first test.
  int32_t tests = NumTests;
  for (int32_t i = 1; i <= tests; i++) {
    bool judged = NextTest();
    if (judged) kTask.Check();
    ReportTest(judged);
  }
  Finish();
}
