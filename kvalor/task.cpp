// The task's verdict rows beside the framework's, for the programs that read
// a verdict text back.
#include "kvalor/task.h"

const VerdictRow* TaskVerdictOf(const uint8_t* bytes, int32_t length) {
  const VerdictRow* row = FindVerdict(kTask.Verdicts, kTask.VerdictCount, bytes, length);
  return row != nullptr ? row
                        : FindVerdict(kFrameworkVerdicts, kFrameworkVerdictCount, bytes, length);
}
