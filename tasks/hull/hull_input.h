// The hull task's input rule (kTaskInput, programs/validator.h), for its
// input validator hull_input.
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

}  // namespace hull

#endif
