// Verdict kinds: every verdict a run can record, as a row of a table that
// gives its Windows-1250 text and what it means for the contestant. The
// framework's own rows are here; a task checker keeps its task's rows
// beside its check, in its folder of tasks/ (kvalor/task.h). A verdict
// is recorded as its row (SetVerdict, kvalor.h), so that the programs that
// hand it on (the doors to other judging systems, the checker's console
// line) sort it by its row, never by its bytes; the tools that read a grade
// file back find the row of a text with FindVerdict.
#ifndef KVALOR_VERDICT_H
#define KVALOR_VERDICT_H

#include <stdint.h>

// What a verdict means for the contestant, as finely as any of its readers
// sorts it (the scorer's results page colours each of these apart).
enum VerdictClass : uint8_t {
  kClassCorrect,     // the answer is accepted
  kClassWrong,       // the answer is judged and wrong
  kClassFormat,      // the output does not begin with a number
  kClassTime,        // the run went over the time limit
  kClassNoOutput,    // no output to judge: missing, refused or too large
  kClassNoProgram,   // no program in the contestant's directory
  kClassTestProblem  // the test data or the judge's set-up is at fault:
                     // nothing that may count against the contestant
};
const int kVerdictClassCount = 7;

struct VerdictRow {
  VerdictClass Class;
  // The text as the grade file carries it, Windows-1250, at most 80 bytes.
  const char* Text;
  // The text is only the verdict's beginning: a decimal number follows
  // (the number of a fatal error).
  bool Numbered;
};

// The framework's verdicts, by the index of their row.
enum FrameworkVerdict : uint8_t {
  kVerdictNoProgram,   // "HIBA: nincs EXE \xE1llom\xE1ny!"
  kVerdictTimeFile,    // "TEST ERROR: Time file not found"
  kVerdictOverTime,    // "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s"
  kVerdictNoOutput,    // "HIBA: Nincs output \xE1llom\xE1ny"
  kVerdictTooLarge,    // "HIBA: T\xFAl nagy output \xE1llom\xE1ny"
  kVerdictNoInput,     // "TEST ERROR: Test input not found"
  kVerdictNoExpected,  // "TEST ERROR: Test output not found"
  kVerdictFatal,       // "TEST ERROR: Runtime error N": the check ended the run
  kVerdictMissing,     // "TEST ERROR: No verdict": the check recorded none
  kFrameworkVerdictCount
};
extern const VerdictRow kFrameworkVerdicts[kFrameworkVerdictCount];

// The row of `rows[0..count)` whose verdict the bytes are: the text itself,
// or for a numbered row its text followed by one or more decimal digits;
// nullptr when none is.
const VerdictRow* FindVerdict(const VerdictRow* rows, int32_t count, const uint8_t* bytes,
                              int32_t length);

#endif
