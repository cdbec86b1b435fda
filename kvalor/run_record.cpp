#include "kvalor/run_record.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string_view>

namespace {

struct StatusRow {
  const char* Words;
  const char* Phrase;
};

// By -status, from kRunEnded to kLowestRunStatus. The phrases are the
// checker's run note's (installation.cpp), which scripts read as they stand.
const StatusRow kStatusRows[] = {
    {"ended normally", "ended normally"},
    {"could not start, or a non-zero exit status",
     "could not be started, or ended with a non-zero exit status"},
    {"ended by a signal", "was ended by a signal, a crash"},
    {"stopped at the time limit", "was stopped at the time limit"},
    {"stopped at the wall-clock bound", "was stopped at the wall-clock bound"},
    {"stopped at the memory limit", "was stopped at the memory limit"},
    {"stopped at the output-size bound",
     "was stopped at the output-size bound of 64 MiB and one byte"},
};
static_assert(sizeof kStatusRows / sizeof kStatusRows[0] == 1 - kLowestRunStatus,
              "a row for every status");

const StatusRow* RowOf(int32_t status) {
  if (status > kRunEnded || status < kLowestRunStatus) return nullptr;
  return &kStatusRows[-status];
}

int32_t FromLittleEndian(const uint8_t bytes[4]) {
  uint32_t v = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
               (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  return static_cast<int32_t>(v);
}

void ToLittleEndian(int32_t value, uint8_t bytes[4]) {
  for (int i = 0; i < 4; i++)
    bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

}  // namespace

const char* RunStatusWords(int32_t status) {
  const StatusRow* row = RowOf(status);
  return row != nullptr ? row->Words : nullptr;
}

const char* RunStatusPhrase(int32_t status) {
  const StatusRow* row = RowOf(status);
  return row != nullptr ? row->Phrase : nullptr;
}

TimeRecord DecodeTimeRecord(const uint8_t bytes[kTimeFileBytes]) {
  return TimeRecord{FromLittleEndian(bytes), FromLittleEndian(bytes + 4)};
}

void EncodeTimeRecord(TimeRecord record, uint8_t bytes[kTimeFileBytes]) {
  ToLittleEndian(record.Ticks, bytes);
  ToLittleEndian(record.Status, bytes + 4);
}

const char* RunProtectionWord(RunProtection protection) {
  switch (protection) {
    case kProtectionCgroup: return "cgroup";
    case kProtectionFallback: return "fallback";
    case kProtectionNone: return "none";
  }
  return "none";
}

int FormatRunDetails(const RunDetails& d, char line[kRunDetailsBytes]) {
  int n = snprintf(line, kRunDetailsBytes,
                   "cpu_ms=%lld wall_ms=%lld peak_kib=%lld status=%d exit=%d signal=%d "
                   "protection=%s\r\n",
                   static_cast<long long>(d.CpuMs), static_cast<long long>(d.WallMs),
                   static_cast<long long>(d.PeakKiB), static_cast<int>(d.Status),
                   static_cast<int>(d.ExitCode), static_cast<int>(d.Signal),
                   RunProtectionWord(d.Protection));
  return n < kRunDetailsBytes ? n : kRunDetailsBytes - 1;
}

namespace {

// The number after "`key`=" at `at`, the field's end after it; false when
// the field is not there or is no whole number within [low, high].
bool Field(const char*& at, const char* end, const char* key, long long low, long long high,
           long long& value) {
  size_t k = strlen(key);
  if (static_cast<size_t>(end - at) < k + 2 || memcmp(at, key, k) != 0 || at[k] != '=')
    return false;
  at += k + 1;
  char digits[24];
  size_t n = 0;
  while (at < end && *at != ' ' && *at != '\r' && *at != '\n' && n < sizeof digits - 1)
    digits[n++] = *at++;
  digits[n] = '\0';
  char* stop = nullptr;
  value = strtoll(digits, &stop, 10);
  if (n == 0 || *stop != '\0' || value < low || value > high) return false;
  if (at < end && *at == ' ') at++;
  return true;
}

}  // namespace

bool ParseRunDetails(const char* text, int size, RunDetails& d) {
  if (size < 0 || size >= kRunDetailsBytes) return false;
  const char* at = text;
  const char* end = text + size;
  const long long kBig = 1LL << 50;
  long long cpu, wall, peak, status, exitCode, signal;
  if (!Field(at, end, "cpu_ms", 0, kBig, cpu) || !Field(at, end, "wall_ms", 0, kBig, wall) ||
      !Field(at, end, "peak_kib", 0, kBig, peak) ||
      !Field(at, end, "status", INT32_MIN, INT32_MAX, status) ||
      !Field(at, end, "exit", -1, 255, exitCode) || !Field(at, end, "signal", 0, 255, signal))
    return false;
  const char kKey[] = "protection=";
  if (static_cast<size_t>(end - at) < sizeof kKey - 1 || memcmp(at, kKey, sizeof kKey - 1) != 0)
    return false;
  at += sizeof kKey - 1;
  const char* word = at;
  while (at < end && *at != '\r' && *at != '\n') at++;
  std::string_view w(word, static_cast<size_t>(at - word));
  bool known = false;
  for (RunProtection p : {kProtectionCgroup, kProtectionFallback, kProtectionNone})
    if (w == RunProtectionWord(p)) {
      d.Protection = p;
      known = true;
    }
  if (!known) return false;
  if (at < end && *at == '\r') at++;
  if (at < end && *at == '\n') at++;
  if (at != end) return false;
  d.CpuMs = cpu;
  d.WallMs = wall;
  d.PeakKiB = peak;
  d.Status = static_cast<int32_t>(status);
  d.ExitCode = static_cast<int32_t>(exitCode);
  d.Signal = static_cast<int32_t>(signal);
  return true;
}

int64_t ScoreSum(const int32_t results[kMaxItems + 1][kMaxTests + 1],
                 const int32_t points[kMaxItems + 1][kMaxTests + 1], int32_t tests,
                 int32_t items) {
  int64_t sum = 0;
  for (int32_t t = 1; t <= tests && t <= kMaxTests; t++)
    for (int32_t r = 1; r <= items && r <= kMaxItems; r++)
      if (results[r][t] == 1) sum += points[r][t];
  return sum;
}
