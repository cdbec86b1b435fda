// The scorer's results page: one self-contained HTML file (inline style,
// a few lines of plain script for sorting, no file from elsewhere) with the
// matrix of every contestant and test coloured by verdict kind, the totals
// and ranks, the verdicts of each test, and per contestant every test with
// its verdict, time and witness and the compact picture of its first wrong
// answers.
//
// The witness of a wrong answer is the check's own: each test whose verdict
// the check gave (wrong answer, output format) is judged again from the
// judge's test input and the contestant's output by the task's view program
// (one run for each contestant, each test in a child process of its own
// there), so that a test input that ends the check cannot end the page. The
// output is read as a contest run reads it (a regular file under its only
// name, at most 64 MiB), the time file too; a verdict of the framework
// (time limit, no output, no program, a test problem) is explained from the
// grade file's time and the time file's run status.
#ifndef TOOLS_RESULTS_PAGE_H
#define TOOLS_RESULTS_PAGE_H

#include <stdint.h>

#include <string>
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
};
const int kKindCount = 8;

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
const char* KindName(VerdictKind kind);  // "correct", "wrong answer", ...

struct PageContestant {
  std::string Name;  // as given on the command line
  std::string Dir;   // the directory holding the grade file and outputs
  score::Grades Grades;
  int64_t Total = 0;  // when complete
};

struct PageRequest {
  score::TaskEntry Task;
  std::string JudgeDir;  // holds TASK.be<id>, the test inputs
  // The task's view program (JUDGE_DIR/TASK.view), which judges a test
  // again for its witness and picture; empty: none, and no witnesses.
  std::string ViewProgram;
  std::vector<PageContestant> Contestants;
  int PicturesEach = 1;  // pictured wrong answers per contestant
};

// The bytes of the page.
std::string ResultsPage(const PageRequest& request);

// Writes `bytes` to `path` as a new file put in place of the name in one
// step (never written through what stood there); false with `error` set
// when it could not be written.
bool WritePage(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace page

#endif
