// The hull task's input rule, for the framework's input validator
// (kvalor/task.h, programs/validator.h).
#ifndef TASKS_HULL_HULL_INPUT_H
#define TASKS_HULL_HULL_INPUT_H

#include <stdint.h>

struct ValidatorReads;

namespace hull {

// Reads one test input through `reads` and refuses it unless it is a sound
// test: n within 1..kMaxPoints on the first line, then n lines of two
// coordinates, each within +-kSafeCoordinate (where no orientation sign of
// the check can overflow), and nothing after the last point. Every test of
// that form has an answer, so nothing more is asked. Returns for a sound test.
void ValidateInput(ValidatorReads& reads);

// The validator's --help lines on what a sound test is (hull_task.cpp).
extern const char* const kInputRuleLines[];
extern const int32_t kInputRuleLineCount;

}  // namespace hull

// The rule kTask gives the validator: the routine once the framework's
// validator is built with the task (KV_GENERIC_VALIDATOR, set by the task's
// CMakeLists.txt), none before.
#ifdef KV_GENERIC_VALIDATOR
#define HULL_INPUT_RULE hull::ValidateInput
#else
#define HULL_INPUT_RULE nullptr
#endif

#endif
