// The records kvcontest's parts share: the command line's options, the
// tasks of the catalogue, each contestant's judging of each task (its stage
// and outcome), and the contest as a whole. Each part has
// its own header (files, processes, builds, records, progress, results,
// scheduling); main.cpp reads the command line and sets the contest up.
#ifndef TOOLS_KVCONTEST_CONTEST_H
#define TOOLS_KVCONTEST_CONTEST_H

#include <stdint.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/grade_file.h"

namespace contest {

struct Options {
  std::string judge, contestants, task, only, csv, html, state;
  int jobs = 0;
  bool force = false, noSandbox = false, wall = false, summary = false;
  std::string memory;
  // The bounds of one build: its time, the address space of each of its
  // processes, and the most it may write (each file, and the sandbox's
  // /tmp as a whole). A compiler needs far less for a contest's program; the
  // bounds keep a source such as `char big[3UL << 30] = {1};` or
  // `#include "/dev/zero"` from taking the host's memory or disk.
  double buildSeconds = 120;
  double buildMemoryMiB = 1024;
  double buildOutputMiB = 256;
};

enum class Stage { kWaiting, kBuilding, kRunning, kChecking, kDone };

enum class Outcome {
  kNone,
  kSkipped,    // judged by an earlier run, its record matches
  kJudged,     // the checker ended with status 0, its grade file complete
  kNoProgram,    // no TASK.exe and no source, or several sources: judged by the checker
  kBuildFailed,  // judged by the checker, with no program there
  kRunnerFailed,   // kvrun could not run the tests
  kCheckerFailed,  // the checker did not end with status 0
  kGradeIncomplete,
  kStopped,
};

// One task of the catalogue as kvcontest judges it.
struct Task {
  score::TaskEntry entry;
  std::string checker;        // JUDGE_DIR/TASK.exe
  std::string judgeIdentity;  // its checker, catalogue, limit, tests, runner options
  int state = -1;             // its directory in the state directory, STATE/TASK
};

// One contestant's judging of one task.
struct Judging {
  std::string name;  // the contestant's
  size_t task = 0;   // of Contest::tasks
  int dir = -1;  // the contestant's directory, opened once, never by path again
  Stage stage = Stage::kWaiting;
  Outcome outcome = Outcome::kNone;
  std::string detail;
  std::string program;   // TASK.exe or the source judged
  std::string language;  // of the source: c, cpp, py, pas; empty for TASK.exe
  struct stat programStat = {};
  std::string buildDir;
  pid_t pid = -1;      // the running child, leader of its process group
  int output = -1;     // the read end of its standard output and error
  double started = 0;  // of the child
  double bound = 0;    // seconds the child may take; 0: no bound of ours
  bool boundHit = false;
  std::string log;
  int64_t points = -1;
  // What was found and built, for the scorer (--builds): its kind (built,
  // program, build-failed, no-program) and text.
  std::string found, foundText;
  // The progress of its runs: the time files seen, and since when.
  int runsSeen = 0;
  double runSince = 0;
};

struct Contest {
  Options opt;
  std::vector<Task> tasks;  // judged, in the catalogue's order
  std::vector<std::string> taskNames;  // every entry's name, as the catalogue spells it
  // Every task's state directory, judged by this run or not, by its name:
  // the builds file holds the lines of them all.
  std::vector<std::pair<std::string, int>> taskStates;
  std::string kvrun, kvscore, catalogue;
  std::string bwrap;  // the sandbox program of the builds
  std::vector<std::string> runnerOptions;  // passed to kvrun
  std::string scratch;                     // TMPDIR of the runners, builds
  int state = -1;                          // the state directory
  bool sandbox = true;
  std::vector<std::string> contestants;  // every one, in the order of their names
  std::vector<Judging> all;  // contestant by contestant, each task in turn
  bool tty = false;
  double start = 0, lastDraw = 0;
  int finished = 0;
  bool barShown = false;
};

// The task `j` judges.
inline const score::TaskEntry& TaskOf(const Contest& k, const Judging& j) {
  return k.tasks[j.task].entry;
}

// The shortest text that reads back as the catalogue's limit, so that the
// runner's check against the catalogue finds them equal.
std::string LimitText(long double limit);

}  // namespace contest

#endif
