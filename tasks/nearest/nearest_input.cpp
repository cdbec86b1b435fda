// The nearest-point task's input rule (kTaskInput), for its input validator nearest_input.
#include "programs/validator.h"
#include "tasks/nearest/nearest.h"

namespace {
void ValidateInput(ValidatorReads& reads) {
  int32_t n = ReadInputValue(reads);
  if (n < 1 || n > kMostPoints) RefuseInput("n is not within 1..100000");
  for (int32_t i = 0; i < 2 * n + 2; i++) {  // q's coordinates on n's line, then a point a line
    int32_t value = ReadInputValue(reads);
    if (value < -kSafeCoordinate || value > kSafeCoordinate)
      RefuseInput("a coordinate lies beyond +-1518500249");
    if (i % 2 == 1) EndInputLine(reads);
  }
  EndInput(reads, "more follows the last point");
}
const char* const kRule[] = {"A sound test: \"n qx qy\", 1 <= n <= 100000, then n lines \"x y\";",
                             "every coordinate within +-1518500249, nothing after the last point."};
}  // namespace

const TaskInputMethods kTaskInput = {ValidateInput, kRule, 2};
