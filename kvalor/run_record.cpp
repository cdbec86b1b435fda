#include "kvalor/run_record.h"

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

int64_t ScoreSum(const int32_t results[kMaxItems + 1][kMaxTests + 1],
                 const int32_t points[kMaxItems + 1][kMaxTests + 1], int32_t tests,
                 int32_t items) {
  int64_t sum = 0;
  for (int32_t t = 1; t <= tests && t <= kMaxTests; t++)
    for (int32_t r = 1; r <= items && r <= kMaxItems; r++)
      if (results[r][t] == 1) sum += points[r][t];
  return sum;
}
