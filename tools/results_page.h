// The scorer's results page: one HTML file (inline style, a few lines of
// plain script for sorting, nothing loaded from elsewhere) for a contest of
// one task or several. A contest of several opens with its summary: each
// contestant's points in every task, the contest total and the rank. Then,
// task by task, the matrix of every contestant and test coloured by verdict
// kind, the totals and ranks, the verdicts of each test, and per contestant
// every test with its verdict, time and witness and the compact picture of
// its first wrong answer.
//
// The witness of a wrong answer is the check's own: each test whose verdict
// the check gave (wrong answer, output format) is judged again from the
// judge's test input and the contestant's output by the task's view program
// (one run for each contestant and task, each test in a child process of its
// own there), so that a test input that ends the check cannot end the page.
// The output is read as a contest run reads it (a regular file under its only
// name, at most 64 MiB), the time file and the runner's record of the run
// too; a verdict of the framework (time limit, no output, no program, a test
// problem) is explained from the grade file's time and the time file's run
// status. How the run ended sorts a failed run: a crash or a non-zero exit, the
// memory limit and the output bound each have a kind of their own.
//
// The size of a page: one picture a contestant is drawn in the page, the
// first wrong answer the check judged over all tasks; every further one
// asked for (--pictures) is written beside the page as a file of its own
// and the page links it, so that the pictures add at most one compact
// picture (under 24 KB) a contestant to the page whatever the number of tasks.
//
// A public page holds what may be shown to the contestants: verdict kinds,
// points and times; no witness, no test data and no picture, and the task's
// view program is never run for it.
#ifndef TOOLS_RESULTS_PAGE_H
#define TOOLS_RESULTS_PAGE_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "kvalor/verdict.h"
#include "tools/grade_file.h"

namespace page {

// How the matrix colours a verdict.
enum VerdictKind {
  kKindCorrect,      // HELYES
  kKindWrong,        // a wrong answer
  kKindFormat,       // the output does not begin with a number
  kKindTime,         // over the time limit
  kKindNoOutput,     // no output file, or one too large to read
  kKindNoProgram,    // no program in the contestant's directory
  kKindTestProblem,  // TEST ERROR: the judge's side, never the contestant's
  kKindNotJudged,    // no verdict: the test was not judged
  // How the run ended, where it failed (the time file's status) and the
  // verdict is none of correct, no program or a test problem:
  kKindRunError,     // ended by a signal (a crash) or with a non-zero exit status
  kKindMemory,       // stopped at the memory limit
  kKindOutputBound,  // stopped at the output-size bound
};
const int kKindCount = 11;

// A verdict row as the task's view program gives it (Windows-1250 text).
struct KnownVerdict {
  std::string Text;
  bool Numbered;  // a decimal number follows the text
  VerdictClass Class;
};

// The task's verdict rows and the framework's, from the view program
// (`viewProgram --verdicts`); the framework's alone when there is none or it
// does not answer.
std::vector<KnownVerdict> TaskVerdicts(const std::string& viewProgram);

// The kind of a verdict (Windows-1250 bytes as the grade file holds them):
// the kind of its row among `rows`; empty, not judged; a text of no row,
// correct for "HELYES", wrong for a "HIBA: " text, else a test problem.
VerdictKind KindOf(const std::string& verdict, const std::vector<KnownVerdict>& rows);
// The kind the page gives each class of verdict rows.
VerdictKind KindOfClass(VerdictClass verdictClass);
// The kind shown for a verdict of kind `judged` whose run ended with time
// file status `status`: a failed run's own kind (run error, memory limit,
// output bound), or `judged` when the run did not fail so, or the verdict is
// correct, no program, not judged or a test problem.
VerdictKind KindOfRun(VerdictKind judged, int32_t status);
const char* KindName(VerdictKind kind);  // "correct", "wrong answer", ...

// What kvcontest found and built for a contestant and task (its --builds
// file); every field empty when nothing is known.
struct BuildNote {
  std::string Kind;  // "built", "program", "build-failed", "no-program"
  std::string Text;  // UTF-8, shown as text: the language, the compiler's first
                     // lines, or what was found instead of a program
};

// One contestant's result in one task.
struct PageResult {
  score::Grades Grades;
  int64_t Total = 0;  // when complete
  BuildNote Build;
};

struct PageContestant {
  std::string Name;  // as given on the command line
  std::string Dir;   // the directory holding the grade files and outputs
  std::vector<PageResult> Results;  // one per task of the request, in its order
};

struct PageTask {
  score::TaskEntry Task;
  // The task's view program (JUDGE_DIR/TASK.view), which judges a test
  // again for its witness and picture; empty: none, and no witnesses.
  std::string ViewProgram;
};

struct PageRequest {
  std::vector<PageTask> Tasks;  // one or more
  std::string JudgeDir;         // holds TASK.be<id>, the test inputs
  std::vector<PageContestant> Contestants;
  int PicturesEach = 1;  // pictured wrong answers per contestant and task
  // The folder beside the page that the pictures beyond each contestant's
  // first go to, as the page links it (relative to the page).
  std::string PictureFolder;
  bool Public = false;  // no witnesses, test data or pictures; no view program run
};

// The page and the pictures it links.
struct PageFiles {
  std::string Html;
  // Each picture beyond a contestant's first: its file name in the
  // request's PictureFolder and its SVG bytes.
  std::vector<std::pair<std::string, std::string>> Pictures;
};

// The page of `request`, and the pictures it links.
PageFiles ResultsPage(const PageRequest& request);

// Writes `bytes` to `path` as a new file put in place of the name in one
// step (never written through what stood there); false with `error` set
// when it could not be written.
bool WritePage(const std::string& path, const std::string& bytes, std::string& error);

// Writes the page to `path` and the pictures it links into the folder
// `folder` (made, owner only, when it is not there; refused when what stands
// at its name is no directory of its own); false with `error` set.
bool WritePageFiles(const std::string& path, const std::string& folder, const PageFiles& files,
                    std::string& error);

}  // namespace page

#endif
