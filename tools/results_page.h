// The scorer's results page: one self-contained HTML file (inline style,
// a few lines of plain script for sorting, no file from elsewhere) with the
// matrix of every contestant and test coloured by verdict kind, the totals
// and ranks, the verdicts of each test, and per contestant every test with
// its verdict, time and witness and the compact picture of its first wrong
// answers.
//
// The witness of a wrong answer is the check's own: each test whose verdict
// the check gave (wrong answer, output format) is judged again from the
// judge's test input and the contestant's output, in a child process of its
// own, so that a test input that ends the check cannot end the page. The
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

// The kind of a verdict (Windows-1250 bytes as the grade file holds them):
// the kind of its row in the check's and the framework's tables
// (TriangleVerdictOf); empty, not judged; a text of neither table, wrong for
// a "HIBA: " text, else a test problem.
VerdictKind KindOf(const std::string& verdict);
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
