// What kvcontest shows while it judges, on standard error: on a terminal a
// bar (judgings of a contestant's task and runs done, elapsed, an
// estimate of what is left) with each finished judging's line above it;
// otherwise one plain line per finished judging.
#ifndef TOOLS_KVCONTEST_PROGRESS_H
#define TOOLS_KVCONTEST_PROGRESS_H

#include "tools/kvcontest/contest.h"

namespace contest {

// Draws the bar anew (k.tty only).
void DrawBar(Contest& k);

// Takes the bar off the terminal, so that a line can be written in its
// place; nothing when it is not shown.
void ClearBar(Contest& k);

// Counts `c` as finished and writes its line ("kvcontest: [i/n] NAME, TASK:
// RESULT"), the bar under it again on a terminal.
void Report(Contest& k, const Judging& c);

}  // namespace contest

#endif
