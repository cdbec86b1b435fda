// The grading framework every task checker is built on: it finds the task in
// the catalogue verseny.dat beside the checker, walks the tests, applies the
// time limit, opens each test's files, keeps results and verdict texts, and
// writes the grade file <task>.grd in the current directory.
//
// The framework owns the process entry (kvalor_main.cpp): it starts the
// text-files layer, runs LoadTask, and then calls the checker's CheckerMain.
#ifndef KVALOR_KVALOR_H
#define KVALOR_KVALOR_H

#include <stdint.h>

#include "kvalor/catalogue.h"
#include "kvalor/verdict.h"
#include "textio/textio.h"

const int kVerdictCapacity = 80;
typedef ShortString<kVerdictCapacity> VerdictText;

// The largest contestant output the framework reads: 64 MiB. An answer is a
// few numbers, so no honest output comes near it, and an output of this
// size is read through in a fraction of a second. An output of more bytes is
// not read at all: its test gets the verdict
// "HIBA: T\xFAl nagy output \xE1llom\xE1ny" (output file too large), result 0.
// Every output up to the bound is judged as the reading rules say.
const uint64_t kMaxOutputBytes = uint64_t{64} << 20;

// One task's catalogue entry with its per-test results. Indices run from 1:
// element 0 of each array is never used.
struct TaskRec {
  double TimeLimit;                                   // seconds
  int32_t ItemCount;                                  // 1..5
  int32_t TestCount;                                  // 1..20
  int32_t Points[kMaxItems + 1][kMaxTests + 1];       // [item][test]
  int32_t Results[kMaxItems + 1][kMaxTests + 1];      // [item][test]
  VerdictText Messages[kMaxItems + 1][kMaxTests + 1]; // [item][test]
  // The row of each verdict recorded by SetVerdict; nullptr for none, and
  // for a text recorded by SetMessage.
  const VerdictRow* Kinds[kMaxItems + 1][kMaxTests + 1];  // [item][test]
  int32_t Times[kMaxTests + 1];                       // ticks of 1/18.2 s
};

// What a task checker sees: the state of the run, the current test's names
// and open files, the test cycle and the results. The task's name and the
// checker's directory (with its separator at the end) are also read by the
// framework's installation diagnostics (installation.cpp).
// The checker's own path taken apart: its directory with the separator
// (empty when the path has none), its file name, and the task it names: the
// file name less its last four bytes (the extension, not looked at),
// upper-cased. HasExtension: those four bytes are a dot and three more,
// after at least one byte of name.
struct CheckerPlace {
  ByteString Dir;
  ByteString File;
  ByteString Task;
  bool HasExtension;
};
CheckerPlace SplitCheckerPath(const ByteString& path);

extern ByteString TaskName;
extern ByteString CheckerDir;
extern int32_t NumTests;
extern int32_t CurrentTest;
extern TaskRec Task;

extern ByteString TestId;
extern ByteString InputPath;
extern ByteString ExpectedPath;
extern ByteString OutputPath;
extern ByteString TimePath;
extern TextFile InputFile;
extern TextFile ExpectedFile;
extern TextFile OutputFile;

// Start-up: task name and directory from the program path, the catalogue,
// the program check. Returns with CurrentTest = 0, or ends the run.
void LoadTask();
// Closes the previous test's files, moves to the next test and prepares it;
// true when its files are open and the checker must judge it.
bool NextTest();
// Records a result or a verdict text (cut to 80 bytes) for the current test.
void SetResult(int32_t item, int32_t value);
void SetMessage(int32_t item, const ByteString& text);
// Records the verdict of `row` for the current test: its text as
// SetMessage does, and the row itself beside it.
void SetVerdict(int32_t item, const VerdictRow& row);
// One test judged outside the framework's directory layout: by the programs
// that offer the check to other judging systems, and by the picture of a
// test. The run becomes one task of one item and one test, CurrentTest = 1,
// and the test input and the contestant's output are opened from the paths
// given, whatever their length (InputPath and OutputPath keep their first
// 255 bytes); an empty output path stands for the standard input.
enum OneTestState {
  kOneTestReady,        // both files are open: the checker must judge
  kOneTestNoInput,      // item 1 holds "TEST ERROR: Test input not found"
  kOneTestNoOutput,     // item 1 holds "HIBA: Nincs output \xE1llom\xE1ny"
  // PrepareGuardedTest only; the test input is open, the output is not:
  kOneTestRefused,      // item 1 holds "HIBA: Nincs output \xE1llom\xE1ny"
  kOneTestTooLarge,     // item 1 holds "HIBA: T\xFAl nagy output \xE1llom\xE1ny"
  kOneTestPathTooLong   // the output's path does not fit a name; nothing is opened
};
OneTestState PrepareOneTest(const char* inputPath, const char* outputPath);
// PrepareOneTest for an output that lies where a contestant may have
// planted anything (the tools that read a contestant's directory): the
// output is opened as the framework opens a contestant's output in a
// contest run, a regular file under its only name of at most
// kMaxOutputBytes, decided without reading a byte of it or waiting on it.
// A name that is missing gives kOneTestNoOutput; one that is a symbolic
// link, a FIFO, a device, a directory, a file of more than one name or one
// that cannot be read gives kOneTestRefused; a larger file kOneTestTooLarge.
// outputPath must name a file (not the standard input).
OneTestState PrepareGuardedTest(const char* inputPath, const char* outputPath);

// Closes what is open, writes the grade file and ends the run with status 0.
[[noreturn]] void Finish();

// The checker's main program, defined by each checker; called once, after
// LoadTask has returned.
void CheckerMain();

#endif
