// kvcontest's results: each contestant's outcome in words, the table of
// them on standard output, and the scorer's table, CSV and results page.
#ifndef TOOLS_KVCONTEST_RESULTS_H
#define TOOLS_KVCONTEST_RESULTS_H

#include <string>

#include "tools/kvcontest/contest.h"

namespace contest {

// `c`'s outcome in words ("judged, 15 of 20 points", "build failed: ...").
std::string OutcomeText(const Contest& k, const Contestant& c);

// The table of every contestant's outcome, on standard output.
void PrintTable(const Contest& k);

// The scorer on every contestant, run in CONTESTANTS_DIR: its table on
// standard output (--summary: its totals), its CSV written whole into
// k.opt.csv (CR LF) and its results page into k.opt.html, both named at
// the end. False, said on standard error, when it could not score or the
// CSV could not be written.
bool Score(const Contest& k);

}  // namespace contest

#endif
