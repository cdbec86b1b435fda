// kvcontest's results: each judging's outcome in words, the table of them
// on standard output, and the scorer's table, CSV and results page.
#ifndef TOOLS_KVCONTEST_RESULTS_H
#define TOOLS_KVCONTEST_RESULTS_H

#include <string>

#include "tools/kvcontest/contest.h"

namespace contest {

// How the scorer is given the contestant `name` on its command line: as
// the name, or "./NAME" where it would look like an option.
std::string ScorerName(const std::string& name);

// `c`'s outcome in words ("judged, 15 of 20 points", "build failed, 0 of 20
// points: ...").
std::string OutcomeText(const Contest& k, const Judging& c);

// The table of every judging's outcome, contestant and task, on standard
// output.
void PrintTable(const Contest& k);

// The builds file written into the state directory (WriteBuilds), then
// the scorer on every contestant and every task judged (one task with
// --task), given the builds file, run in CONTESTANTS_DIR: its table on
// standard output (--summary: its totals), its CSV written whole into
// k.opt.csv (CR LF) and its results page into k.opt.html, both named at
// the end. False, said on standard error, when it could not score or the
// CSV could not be written.
bool Score(const Contest& k);

}  // namespace contest

#endif
