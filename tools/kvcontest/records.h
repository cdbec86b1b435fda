// kvcontest's records, in the state directory, the organiser's alone, a
// directory STATE/TASK for each task: for each judged contestant
// NAME.judged, what its judging stood on (the program, the judge, the
// runner's options, the grade file), so that a second run skips it while
// nothing of that changed; NAME.log, every command run for it with its
// output; and NAME.build, what was found and built, the contestant's line
// of the builds file. The builds file (STATE/builds.tsv), the scorer's CSV
// and its results page go into STATE itself unless named elsewhere.
#ifndef TOOLS_KVCONTEST_RECORDS_H
#define TOOLS_KVCONTEST_RECORDS_H

#include <stdint.h>

#include <string>

#include "tools/kvcontest/contest.h"

namespace contest {

// The state directory of a contest whose contestants are in `contestants`
// (an absolute path): beside it, never in it, CONTESTANTS_DIR.kvcontest.
std::string DefaultStateDirectory(const std::string& contestants);

// Opens the state directory `path` for kvcontest's records, making it with
// mode 0700 when it is not there. Whoever can write into it could plant a
// record and the grade file it vouches for, so an existing one is used only
// when it is a directory (not a link) of this user's own that nobody else
// may write into, and never one inside `contestants`. -1, with the reason
// in `why`, when it cannot be made or is refused.
int OpenStateDirectory(const std::string& path, const std::string& contestants, std::string& why);

// Whether an earlier run judged `c` as it stands now: its record matches,
// and its grade file is complete and newer than its program. When it did,
// c.points is the grade file's total.
bool AlreadyJudged(const Contest& k, Judging& c);

// Records `c` as judged with the grade file `grades`. False when the record
// could not be written (the contestant is then judged again next time).
bool SaveRecord(const Contest& k, const Judging& c, const std::string& grades);

// Removes `c`'s record: from here on it counts as not judged.
void ForgetRecord(const Contest& k, const Judging& c);

// Writes `c`'s log with its result as the last line.
void SaveLog(const Contest& k, const Judging& c);

// Writes `c`'s line of the builds file (c.found, c.foundText):
//   CONTESTANT<TAB>TASK<TAB>KIND<TAB>TEXT<LF>
// with every byte below 0x20, every 0x7F and every backslash of a field
// written as \xNN, so that the line holds no TAB or LF of the contestant's.
void SaveFound(const Contest& k, const Judging& c);

// Puts the builds file together at `name` of the state directory: the
// line of every contestant of the contest and every task judged that
// kvcontest has one for, from this run or an earlier one. False when it
// could not be written.
bool WriteBuilds(const Contest& k, const std::string& name);

// The points a complete grade file earns, by the run record's rule
// (ScoreSum, kvalor/run_record.h).
int64_t Points(const score::TaskEntry& task, const score::Grades& g);

}  // namespace contest

#endif
