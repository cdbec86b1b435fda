// The run record: the statuses' words, the time file's bytes both ways, the
// grade file's time of a run and the points of a grade file's results.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "kvalor/run_record.h"

namespace {

struct StatusCase {
  int32_t status;
  const char* words;   // null: a status no runner writes
  const char* phrase;
  bool failed;
};

const StatusCase kStatuses[] = {
    {0, "ended normally", "ended normally", false},
    {-1, "could not start, or a non-zero exit status",
     "could not be started, or ended with a non-zero exit status", true},
    {-2, "ended by a signal", "was ended by a signal, a crash", true},
    {-3, "stopped at the time limit", "was stopped at the time limit", true},
    {-4, "stopped at the wall-clock bound", "was stopped at the wall-clock bound", true},
    {-5, "stopped at the memory limit", "was stopped at the memory limit", true},
    {-6, "stopped at the output-size bound",
     "was stopped at the output-size bound of 64 MiB and one byte", true},
    {-7, nullptr, nullptr, true},
    {INT32_MIN, nullptr, nullptr, true},
    {1, nullptr, nullptr, false},
    {INT32_MAX, nullptr, nullptr, false},
};

TEST(RunRecord, StatusWordsAndPhrases) {
  for (const StatusCase& c : kStatuses) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(RunStatusFailed(c.status), c.failed);
    const char* words = RunStatusWords(c.status);
    const char* phrase = RunStatusPhrase(c.status);
    if (c.words == nullptr) {
      EXPECT_EQ(words, nullptr);
      EXPECT_EQ(phrase, nullptr);
    } else {
      ASSERT_NE(words, nullptr);
      ASSERT_NE(phrase, nullptr);
      EXPECT_STREQ(words, c.words);
      EXPECT_STREQ(phrase, c.phrase);
    }
  }
}

struct TimeCase {
  TimeRecord record;
  const char* bytes;  // 8 of them
  int32_t gradeTime;
};

const TimeCase kTimes[] = {
    {{12, 0}, "\x0C\0\0\0\0\0\0\0", 12},
    {{27, -3}, "\x1B\0\0\0\xFD\xFF\xFF\xFF", 999},
    {{70000, 7}, "\x70\x11\x01\0\x07\0\0\0", 70000},
    {{-1, -1}, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 999},
    {{INT32_MAX, INT32_MIN}, "\xFF\xFF\xFF\x7F\0\0\0\x80", 999},
    {{0x01020304, 0x7F000000}, "\x04\x03\x02\x01\0\0\0\x7F", 0x01020304},
};

TEST(RunRecord, TimeFileBytesBothWays) {
  for (const TimeCase& c : kTimes) {
    SCOPED_TRACE(c.record.Ticks);
    const std::string expected(c.bytes, 8);
    uint8_t bytes[kTimeFileBytes];
    EncodeTimeRecord(c.record, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 8), expected);
    TimeRecord back = DecodeTimeRecord(reinterpret_cast<const uint8_t*>(expected.data()));
    EXPECT_EQ(back.Ticks, c.record.Ticks);
    EXPECT_EQ(back.Status, c.record.Status);
    EXPECT_EQ(GradeFileTime(back), c.gradeTime);
  }
}

TEST(RunRecord, DetailsLineBothWays) {
  struct DetailsCase {
    RunDetails details;
    const char* line;
  };
  const DetailsCase kLines[] = {
      {{985, 1003, 2304, 0, 0, 0, kProtectionCgroup},
       "cpu_ms=985 wall_ms=1003 peak_kib=2304 status=0 exit=0 signal=0 protection=cgroup\r\n"},
      {{1001, 1002, 12, -3, -1, 9, kProtectionFallback},
       "cpu_ms=1001 wall_ms=1002 peak_kib=12 status=-3 exit=-1 signal=9 "
       "protection=fallback\r\n"},
      {{0, 0, 0, -1, 3, 0, kProtectionNone},
       "cpu_ms=0 wall_ms=0 peak_kib=0 status=-1 exit=3 signal=0 protection=none\r\n"},
  };
  for (const DetailsCase& c : kLines) {
    SCOPED_TRACE(c.line);
    char line[kRunDetailsBytes];
    int n = FormatRunDetails(c.details, line);
    EXPECT_EQ(std::string(line, static_cast<size_t>(n)), c.line);
    RunDetails back{};
    ASSERT_TRUE(ParseRunDetails(c.line, static_cast<int>(strlen(c.line)), back));
    EXPECT_EQ(back.CpuMs, c.details.CpuMs);
    EXPECT_EQ(back.WallMs, c.details.WallMs);
    EXPECT_EQ(back.PeakKiB, c.details.PeakKiB);
    EXPECT_EQ(back.Status, c.details.Status);
    EXPECT_EQ(back.ExitCode, c.details.ExitCode);
    EXPECT_EQ(back.Signal, c.details.Signal);
    EXPECT_EQ(back.Protection, c.details.Protection);
    // Without its line end too.
    EXPECT_TRUE(ParseRunDetails(c.line, static_cast<int>(strlen(c.line)) - 2, back));
  }
}

// A record file lies in the contestant's directory: anything else in it is
// no record.
TEST(RunRecord, WhatIsNoDetailsLine) {
  const char* const kNotLines[] = {
      "",
      "cpu_ms=1 wall_ms=2 peak_kib=3 status=0 exit=0 signal=0",
      "cpu_ms=1 wall_ms=2 peak_kib=3 status=0 exit=0 signal=0 protection=magic\r\n",
      "cpu_ms=-1 wall_ms=2 peak_kib=3 status=0 exit=0 signal=0 protection=none\r\n",
      "cpu_ms=1 wall_ms=2 peak_kib=3 status=0 exit=256 signal=0 protection=none\r\n",
      "cpu_ms=1 wall_ms=2 peak_kib=3 status=x exit=0 signal=0 protection=none\r\n",
      "wall_ms=2 cpu_ms=1 peak_kib=3 status=0 exit=0 signal=0 protection=none\r\n",
      "cpu_ms=1 wall_ms=2 peak_kib=3 status=0 exit=0 signal=0 protection=none\r\nmore",
      "cpu_ms=99999999999999999999 wall_ms=2 peak_kib=3 status=0 exit=0 signal=0 "
      "protection=none\r\n",
  };
  for (const char* text : kNotLines) {
    SCOPED_TRACE(text);
    RunDetails d{};
    EXPECT_FALSE(ParseRunDetails(text, static_cast<int>(strlen(text)), d));
  }
  std::string longLine(kRunDetailsBytes, ' ');
  RunDetails d{};
  EXPECT_FALSE(ParseRunDetails(longLine.data(), static_cast<int>(longLine.size()), d));
}

// Only a result of exactly 1 earns an item's points, and nothing outside
// the entry's tests and items counts.
TEST(RunRecord, ScoreSum) {
  int32_t results[kMaxItems + 1][kMaxTests + 1] = {};
  int32_t points[kMaxItems + 1][kMaxTests + 1] = {};
  for (int r = 0; r <= kMaxItems; r++)
    for (int t = 0; t <= kMaxTests; t++) points[r][t] = 100 * r + t;
  EXPECT_EQ(ScoreSum(results, points, 3, 2), 0);
  results[1][1] = 1;   // 101
  results[2][3] = 1;   // 203
  results[1][2] = 2;   // not 1: nothing
  results[2][2] = -1;  // nothing
  results[3][1] = 1;   // item 3 of an entry of 2 items: nothing
  results[1][4] = 1;   // test 4 of an entry of 3 tests: nothing
  results[0][1] = 1;   // row 0 is no item
  EXPECT_EQ(ScoreSum(results, points, 3, 2), 304);
  EXPECT_EQ(ScoreSum(results, points, 4, 3), 304 + 301 + 104);
  for (int r = 1; r <= kMaxItems; r++)
    for (int t = 1; t <= kMaxTests; t++) results[r][t] = 1;
  // 20 x 100 x (1 + ... + 5) + 5 x (1 + ... + 20)
  EXPECT_EQ(ScoreSum(results, points, kMaxTests, kMaxItems), 31050);
}

}  // namespace
