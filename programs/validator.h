// A task's input rule, the record kTaskInput, and the reads the rule makes
// through the input validator, NAME_input (programs/validator.cpp).
// Each read keeps the validator's form: by default the checker's own
// reading rules (a value may stand anywhere after blanks and line ends, as
// the check would read it), with --strict exactly the form a test's
// generator writes (one blank between the values of a line, no sign but a
// minus before a non-zero value, no leading zeros, no blank at a line's
// end, one kind of line end throughout, nothing after the last line). A
// read that finds the input breaking the form ends the run with the
// validator's "not a sound test" status and says why; a task's rule never
// sees such an input.
#ifndef PROGRAMS_VALIDATOR_H
#define PROGRAMS_VALIDATOR_H

#include <stdint.h>

#include "programs/door.h"

// The open test input and the form it is read by; the validator's own.
struct ValidatorReads;

struct TaskInputMethods {
  // The rule a test input must keep to be judged: reads the whole input
  // through `reads` (which ends the run for a value that breaks the form or
  // a missing one) and ends the run through RefuseInput with the reason
  // when the test breaks the task's rule (the same rule the check applies,
  // and whatever the task promises beyond it, such as that an answer
  // exists). Returns when the input is a sound test.
  void (*ValidateInput)(ValidatorReads& reads);
  // The validator's --help lines that say what a sound test is.
  const char* const* RuleLines;
  int32_t RuleLineCount;
};

// Defined by the task's folder, apart from kTask, so that only the
// validator carries the rule.
extern const TaskInputMethods kTaskInput;

// The next value of the current line: an integer within the signed 32-bit
// range (the reader's integer rule). Refuses the input when it ends first
// ("the input ends before its last value"), when the value is not a valid
// integer, and in the strict form when the value is not where the form
// puts it.
int32_t ReadInputValue(ValidatorReads& reads);

// The end of the current line: in the checker's form, whatever else the line
// holds is passed over as the check passes over it; in the strict form
// nothing but the line end may follow.
void EndInputLine(ValidatorReads& reads);

// The end of the input, after the last line: nothing but blanks and line
// ends may follow (strict: nothing at all). Refuses the input otherwise,
// "more follows " and `last` ("the last point"; in the strict form
// "line N: more follows the last point's line").
void EndInput(ValidatorReads& reads, const char* last);

// Ends the run: the input is not a sound test, for the reason given (one
// line of ASCII, in the task's words).
[[noreturn]] void RefuseInput(const char* why);
[[noreturn]] void RefuseInputText(const DoorText& why);

// The whole run of the input validator (programs/validator.cpp): the
// command line read, the test input opened, the task's rule applied, and
// the run ended with 42 for a sound test.
[[noreturn]] void RunInputValidator(int argc, char** argv);

#endif
