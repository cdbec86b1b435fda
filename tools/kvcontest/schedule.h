// The judging of every contestant's every task, opt.jobs at once: for
// each, what an earlier judging left removed, its source built, the runner
// run on every test, the checker run (in an empty directory of kvcontest's
// own when there is no program), its record, log and builds line written;
// every process a run leaves behind ended as soon as it is seen, and always
// before the checker judges.
#ifndef TOOLS_KVCONTEST_SCHEDULE_H
#define TOOLS_KVCONTEST_SCHEDULE_H

#include "tools/kvcontest/contest.h"

namespace contest {

// Carries out every judging of k.all. A stop signal sends SIGTERM to every
// child's process group, SIGKILL after a grace (at once on a second
// signal), waits for every process and removes what the contestants cut
// off had, so that a rerun judges them again: false then. True when every
// judging is done (a stop signal may have come after the last one).
bool RunAll(Contest& k);

}  // namespace contest

#endif
