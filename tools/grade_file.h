// What the scorer reads: a task's entry of the catalogue verseny.dat, read
// by the framework's own walk of it (kvalor/catalogue.h, unchecked) so that
// every value is what the checker takes it to be, and the grade files the
// checker writes, each judged complete, missing, partial or malformed. Verdicts are
// Windows-1250 bytes; Utf8Text shows them in UTF-8.
#ifndef TOOLS_GRADE_FILE_H
#define TOOLS_GRADE_FILE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "kvalor/catalogue.h"

namespace score {

// The framework's limits (catalogue.h).
constexpr int kMaxItems = ::kMaxItems;
constexpr int kMaxTests = ::kMaxTests;
// The largest grade file the framework can write is about 10 KB.
constexpr size_t kMaxGradeFileSize = 64 * 1024;

// One task's entry, indexed from 1 as the framework indexes it.
struct TaskEntry {
  std::string name;   // as the catalogue spells it
  long double limit = 0;
  int32_t tests = 0;
  int32_t items = 0;
  int32_t points[kMaxItems + 1][kMaxTests + 1] = {};
  int64_t MaxPoints() const;
};

struct Catalogue {
  bool ok = false;
  std::string error;               // when not ok
  std::vector<std::string> names;  // of every entry, in order
  TaskEntry task;                  // the entry chosen, when ok
};

// The file names of a contest (catalogue.h) as the tools spell them, of any
// length: test `test` (1..kMaxTests) of `task` (TASK.be<id>, ...), and the
// task's grade file.
std::string TestFileOf(const std::string& task, TestFile file, int32_t test);
std::string GradeFileOf(const std::string& task);

// Reads the catalogue at `path` and picks the entry of task `wanted` as the
// checker installed as `wanted`.exe would: equal when upper-cased (a..z
// only), a later match taking over when it equals the spelling of the
// earlier one. An empty `wanted` picks the only entry of a catalogue of
// one. Not ok: the file cannot be read, a value is not a valid number, no
// entry matches, or the matching entry does not fit the grade file's record
// (more than 20 tests or 5 items).
Catalogue ReadCatalogue(const std::string& path, const std::string& wanted);

// Every task of the catalogue at `path`, in the catalogue's order, each
// as ReadCatalogue picks it by its name (an entry whose name a later one
// repeats is that later one's, once). Not ok as ReadCatalogue is not for
// any of them.
struct Contest {
  bool ok = false;
  std::string error;  // when not ok
  std::vector<TaskEntry> tasks;
};
Contest ReadContest(const std::string& path);

// A line of kvcontest's account of what it found and built for a
// contestant and task (UTF-8, LF, "CONTESTANT<TAB>TASK<TAB>KIND<TAB>TEXT",
// TEXT with every byte below 0x20, 0x7F and backslash written as \xNN).
struct BuildRecord {
  std::string contestant;  // as kvcontest gave the directory to the scorer
  std::string task;        // the catalogue's spelling
  std::string kind;        // "built", "program", "build-failed", "no-program"
  std::string text;        // the bytes, the \xNN escapes undone
};

// Reads such an account (the organiser's file, at most 16 MiB); a line of
// fewer than four fields or of another kind is left out. False with `error`
// set when the file cannot be read.
bool ReadBuilds(const std::string& path, std::vector<BuildRecord>& records, std::string& error);

enum class GradeState {
  kComplete,   // every line is there and well-formed
  kMissing,    // there is no grade file
  kPartial,    // a well-formed beginning that stops early: the run was cut off
  kMalformed,  // not what the checker writes for this task
};

const char* StateName(GradeState state);  // "complete", "missing", ...

struct Grades {
  GradeState state = GradeState::kMissing;
  std::string problem;  // what is wrong, unless complete
  int32_t results[kMaxItems + 1][kMaxTests + 1] = {};
  std::string verdicts[kMaxItems + 1][kMaxTests + 1];  // Windows-1250 bytes
  int32_t times[kMaxTests + 1] = {};
};

// Judges the bytes of a grade file against the task's numbers of tests and
// items.
Grades ParseGrades(const std::string& bytes, int32_t tests, int32_t items);

// Reads `path` without following a symbolic link, without waiting on a
// FIFO and at most kMaxGradeFileSize + 1 bytes, then parses it. A file that
// is not there is missing; one that is no regular file, or is larger than
// any grade file, is malformed.
Grades ReadGradeFile(const std::string& path, int32_t tests, int32_t items);

// What stands at a name that a guarded open refused, in words ("it is a
// symbolic link", "it is a FIFO", ...), told from the name alone: nothing
// is opened, followed or waited on.
std::string WhatStandsAt(const std::string& path);

// Windows-1250 text in UTF-8. Control bytes and the five bytes the code
// page leaves undefined are shown as \xNN.
std::string Utf8Text(const std::string& windows1250);

// Text a contestant chose (a directory's name, a compiler's line about a
// source), as the tools show it: valid UTF-8 letters stay, and every byte
// of a control character (C0, DEL, the C1 range U+0080..U+009F) and every
// byte that is no valid UTF-8 is shown as \xNN, as Utf8Text shows its
// controls. The result holds no control byte: it cannot move the cursor,
// set a terminal's title or begin a line of its own.
std::string ShownText(const std::string& bytes);

// The number of columns UTF-8 text takes on a terminal, for aligning
// columns: a combining mark (an accent written after its letter) or a
// zero-width character takes none, a wide (East Asian, emoji) character
// two, every other character one.
size_t DisplayWidth(const std::string& utf8);

}  // namespace score

#endif
