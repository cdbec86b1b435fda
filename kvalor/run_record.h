// The runner's record of a run, one rule for everyone who writes or reads
// it: the run statuses and their words, the time file's 8 bytes, the time a
// failed run gets in the grade file, and the points a grade file's results
// earn. The framework reads time files with it (through its own record
// files), the runner writes them with it, and the tools show them with it.
#ifndef KVALOR_RUN_RECORD_H
#define KVALOR_RUN_RECORD_H

#include <stdint.h>

#include "kvalor/catalogue.h"

// The statuses a runner writes into a time file. Any other negative value
// is a failed run too, any positive one a run that ended normally.
enum RunStatus : int32_t {
  kRunEnded = 0,        // ended normally with exit status 0
  kRunFailed = -1,      // could not be started, or a non-zero exit status
  kRunCrashed = -2,     // ended by a signal
  kRunOverTime = -3,    // stopped at the time limit
  kRunOverWall = -4,    // stopped at the wall-clock bound
  kRunOverMemory = -5,  // stopped at the memory limit
  kRunOverOutput = -6,  // stopped at the output-size bound
};
const int32_t kLowestRunStatus = kRunOverOutput;

// Whether a run of status `status` failed: every negative status.
inline bool RunStatusFailed(int32_t status) { return status < 0; }

// The words of status `status` (kLowestRunStatus..kRunEnded), for lists and
// tables: "stopped at the time limit". Null for a status no runner writes.
const char* RunStatusWords(int32_t status);

// The same as what a run did, to follow "the run" or "the program" in a
// sentence: "was stopped at the time limit". Null for a status no runner
// writes.
const char* RunStatusPhrase(int32_t status);

// The time file: the running time in ticks (catalogue.h's tick rule), then
// the status, each a signed 32-bit little-endian integer. Bytes after the
// first kTimeFileBytes are no part of it.
const int kTimeFileBytes = 8;

struct TimeRecord {
  int32_t Ticks;
  int32_t Status;
};

// The record of a time file's first kTimeFileBytes bytes.
TimeRecord DecodeTimeRecord(const uint8_t bytes[kTimeFileBytes]);

// The kTimeFileBytes bytes of `record`.
void EncodeTimeRecord(TimeRecord record, uint8_t bytes[kTimeFileBytes]);

// The time the grade file shows for a failed run, in place of its ticks.
const int32_t kFailedRunTime = 999;

// The time the grade file shows for a run of `record`: its ticks, or
// kFailedRunTime when it failed.
inline int32_t GradeFileTime(TimeRecord record) {
  return RunStatusFailed(record.Status) ? kFailedRunTime : record.Ticks;
}

// The runner's account of one run, in a text file beside the time file
// (kTestRunRecord): what the organiser reads to see how a run went. The
// time file stays what the checker reads.
enum RunProtection : uint8_t {
  kProtectionCgroup,    // memory and CPU time of every process counted by a cgroup
  kProtectionFallback,  // no cgroup: bounded files, address-space limit, one process
  kProtectionNone       // run without the sandbox
};

struct RunDetails {
  int64_t CpuMs;    // the CPU time of every process of the run, from its start
  int64_t WallMs;   // the wall-clock time from the program's start to its end
  int64_t PeakKiB;  // the most memory it held
  int32_t Status;   // as in the time file
  int32_t ExitCode;  // its exit status, -1 when it did not exit
  int32_t Signal;    // the signal that ended it, 0 for none
  RunProtection Protection;
};

// The protection's word in the record: "cgroup", "fallback", "none".
const char* RunProtectionWord(RunProtection protection);

// The longest record line, its CR LF included.
const int kRunDetailsBytes = 160;

// The record's one line, "cpu_ms=985 wall_ms=1003 peak_kib=2304 status=0
// exit=0 signal=0 protection=cgroup" and CR LF, into `line`; its length.
int FormatRunDetails(const RunDetails& details, char line[kRunDetailsBytes]);

// Reads a record line (the first `size` bytes of a record file, CR LF or
// LF at its end or not): false when it is not one, every field in its
// place.
bool ParseRunDetails(const char* text, int size, RunDetails& details);

// The points of a grade file's results: item `item` of test `test` (both
// from 1) earns points[item][test] when its result is 1, nothing
// otherwise; `tests` and `items` are the entry's counts, at most kMaxTests
// and kMaxItems.
int64_t ScoreSum(const int32_t results[kMaxItems + 1][kMaxTests + 1],
                 const int32_t points[kMaxItems + 1][kMaxTests + 1], int32_t tests,
                 int32_t items);

#endif
