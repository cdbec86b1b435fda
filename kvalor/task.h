// The task interface: what the framework's generic programs (the checker's
// main loop, the doors to other judging systems, the input validator and the
// tools' view of a test) need of one task. A task is one folder of tasks/
// that defines the record kTask below and registers itself in the build
// (kv_add_task, cmake/kv_task.cmake); every program of the task is one of
// the generic mains linked with that folder's library, so the record is
// found at link time and each program serves exactly one task.
//
// The contract on each routine holds for every task; the framework calls
// Check once per test it judges (one indirect call a test), never anything
// per value read.
#ifndef KVALOR_TASK_H
#define KVALOR_TASK_H

#include <stdint.h>

#include "kvalor/verdict.h"
#include "textio/bytestring.h"

struct TaskMethods {
  // The task's short name, letters, digits and '_': its programs are
  // NAME_checker, NAME_kattis, NAME_testlib, NAME_ejudge, NAME_cms,
  // NAME_input and NAME_view.
  const char* Name;
  // The task in words, lower case, ending in "task": the programs' help
  // says "The <Noun>'s check ...".
  const char* Noun;
  // The checker's first line of --help and --version: the Noun with a
  // capital letter, then "checker".
  const char* CheckerTitle;

  // The task's verdict rows (kvalor/verdict.h), beside the framework's.
  const VerdictRow* Verdicts;
  int32_t VerdictCount;

  // Judges the current test: called only after NextTest (or one of the
  // one-test preparations) answered that the test's files are open. Reads
  // the test input (InputFile, checked mode: a malformed value is fatal)
  // and the contestant's output (OutputFile, unchecked mode), and records
  // every scored item's verdict with SetVerdict and, where right, its
  // result with SetResult (items 1..Task.ItemCount). Leaves the witness of
  // what it decided for WitnessLine.
  void (*Check)();

  // The witness of the test Check judged last, as one English line of
  // printable ASCII without a line end, at most 255 bytes: why the verdict
  // is what it is (for a wrong answer, what the answer got wrong). Bytes the
  // contestant wrote appear only as printable ASCII or \xNN.
  ByteString (*WitnessLine)();

  // For a fatal error that ends the run: records that it came with
  // `number` while Check was judging, when it did, and answers whether it
  // did; WitnessLine then tells where the check had got to.
  bool (*NoteFatal)(uint16_t number);
};

// Defined by the task's folder.
extern const TaskMethods kTask;

// The row of a verdict text (Windows-1250, as a grade file holds it) among
// the task's rows and the framework's; nullptr for a text of neither.
const VerdictRow* TaskVerdictOf(const uint8_t* bytes, int32_t length);

#endif
