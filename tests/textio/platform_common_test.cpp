// The platform's shared middle (textio/platform_common.h) over whichever
// backend is built: the retry of an interrupted call, the read-ahead blocks
// as handles come and go, and the name loop of PlatformCreateNew. Written
// for both platforms: the same tests run in the Windows suite.
#include "textio/platform_common.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "textio/platform.h"

namespace {

// --- PlatformRetryAfterSignal ------------------------------------------

// A call that fails with gFailErrno gFailures times, then returns gResult.
int gFailures = 0;
int gFailErrno = 0;
int gCalls = 0;
long gResult = 0;

long Interrupted(int add) {
  gCalls++;
  if (gFailures > 0) {
    gFailures--;
    errno = gFailErrno;
    return -1;
  }
  return gResult + add;
}

struct RetryCase {
  int failures;
  int failErrno;
  long result;
  int calls;     // how many calls the helper makes
  long returns;  // what it returns
};

TEST(PlatformRetryAfterSignalTest, RetriesOnlyWhatASignalInterrupted) {
  const RetryCase cases[] = {
      {0, EINTR, 7, 1, 8},      // no failure: one call
      {1, EINTR, 7, 2, 8},      // interrupted once
      {5, EINTR, 0, 6, 1},      // interrupted again and again
      {1, EAGAIN, 7, 1, -1},    // another failure is the answer
      {3, ENOENT, 7, 1, -1},
  };
  for (const RetryCase& c : cases) {
    gFailures = c.failures;
    gFailErrno = c.failErrno;
    gResult = c.result;
    gCalls = 0;
    errno = 0;
    long got = PlatformRetryAfterSignal(Interrupted, 1);
    EXPECT_EQ(got, c.returns) << c.failures << " failures, errno " << c.failErrno;
    EXPECT_EQ(gCalls, c.calls) << c.failures << " failures, errno " << c.failErrno;
    if (c.returns < 0) {
      EXPECT_EQ(errno, c.failErrno);
    }
  }
}

// --- Read-ahead ----------------------------------------------------------

class PlatformMiddleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir();
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { RemoveTree(dir_); }

  // A file of `size` bytes whose content tells `seed` and the offset.
  std::string Write(const std::string& name, int seed, size_t size) {
    std::string data;
    for (size_t k = 0; k < size; k++) data += static_cast<char>('a' + (k * 7 + seed) % 26);
    FILE* f = fopen((dir_ + "/" + name).c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return data;
    EXPECT_EQ(fwrite(data.data(), 1, data.size(), f), data.size());
    EXPECT_EQ(fclose(f), 0);
    return data;
  }

  PlatformHandle OpenRead(const std::string& name) {
    uint32_t code = 0;
    PlatformHandle h = PlatformOpen((dir_ + "/" + name).c_str(), kAccessRead, kOpenExisting, &code);
    EXPECT_NE(h, kNoHandle) << code;
    return h;
  }

  static std::string Read(PlatformHandle h, uint32_t count) {
    std::vector<char> buffer(count);
    uint32_t got = 0, code = 0;
    EXPECT_TRUE(PlatformRead(h, buffer.data(), count, &got, &code)) << code;
    return std::string(buffer.data(), got);
  }

  static uint32_t Held(PlatformHandle h) {
    const uint8_t* bytes = nullptr;
    uint32_t before = 0;
    return PlatformHeld(h, &bytes, &before);
  }

  std::string dir_;
};

// Eight files at once are read ahead; a ninth is read directly, with the
// same bytes. A block given up by a close is taken by the next open, and
// holds nothing of the file it held before, even where the new handle has
// the old one's number.
TEST_F(PlatformMiddleTest, BlocksGoToTheFirstEightOpenFilesAndComeBackOnClose) {
  const int kFiles = 9;
  std::vector<std::string> data;
  std::vector<PlatformHandle> handles;
  for (int i = 0; i < kFiles; i++) {
    data.push_back(Write("f" + std::to_string(i), i, 5000));
    handles.push_back(OpenRead("f" + std::to_string(i)));
  }
  for (int i = 0; i < kFiles; i++) {
    EXPECT_EQ(Held(handles[i]), 0u) << "nothing is held before a read, file " << i;
    EXPECT_EQ(Read(handles[i], 100), data[i].substr(0, 100)) << i;
    EXPECT_EQ(Held(handles[i]), i < 8 ? 4900u : 0u) << i;
    EXPECT_EQ(Read(handles[i], 300), data[i].substr(100, 300)) << i;
  }
  PlatformClose(handles[3]);
  data[3] = Write("g", 11, 3000);
  PlatformHandle again = OpenRead("g");
  EXPECT_EQ(Held(again), 0u);
  EXPECT_EQ(Read(again, 10), data[3].substr(0, 10));
  EXPECT_EQ(Held(again), 2990u) << "the freed block serves the new file";
  EXPECT_EQ(Read(again, 5000), data[3].substr(10));
  EXPECT_EQ(Read(again, 10), "") << "the end of the data";
  // The ninth file still reads directly, to its end.
  EXPECT_EQ(Read(handles[8], 5000), data[8].substr(400));
  EXPECT_EQ(Held(handles[8]), 0u);
  PlatformClose(again);
  for (int i = 0; i < kFiles; i++)
    if (i != 3) PlatformClose(handles[i]);
}

// PlatformReadPast passes over held bytes and copies the next ones, as
// reads of them would; where fewer are held it changes nothing.
TEST_F(PlatformMiddleTest, ReadPastTakesHeldBytesAsReadsWould) {
  const std::string data = Write("read_past", 3, 70000);
  PlatformHandle h = OpenRead("read_past");
  ASSERT_NE(h, kNoHandle);
  char buffer[300];
  uint32_t got = 0, code = 0;
  // Nothing is held before the first read.
  EXPECT_FALSE(PlatformReadPast(h, 0, buffer, 1));
  ASSERT_TRUE(PlatformRead(h, buffer, 10, &got, &code));
  ASSERT_EQ(got, 10u);
  const uint8_t* held = nullptr;
  uint32_t before = 0;
  const uint32_t n = PlatformHeld(h, &held, &before);
  ASSERT_EQ(n, 65536u - 10) << "the file has a read-ahead block";
  // More than is held, or nothing to copy: nothing changes.
  EXPECT_FALSE(PlatformReadPast(h, n - 255, buffer, 256));
  EXPECT_FALSE(PlatformReadPast(h, 0, buffer, 0));
  EXPECT_FALSE(PlatformReadPast(h, 0, buffer, kPlatformHeldReadLimit + 1));
  EXPECT_EQ(PlatformHeld(h, &held, &before), n);
  EXPECT_EQ(before, 10u);
  // Past 1000 bytes, then 256 copied: bytes 1010 to 1265.
  ASSERT_TRUE(PlatformReadPast(h, 1000, buffer, 256));
  EXPECT_TRUE(std::string(buffer, 256) == data.substr(1010, 256));
  EXPECT_EQ(PlatformHeld(h, &held, &before), n - 1256);
  EXPECT_EQ(before, 1266u);
  // A read goes on behind them.
  ASSERT_TRUE(PlatformRead(h, buffer, 5, &got, &code));
  EXPECT_TRUE(std::string(buffer, got) == data.substr(1266, 5));
  // Up to the block's last byte, and then nothing is held.
  const uint32_t rest = PlatformHeld(h, &held, &before);
  ASSERT_EQ(rest, 65536u - 1271);
  ASSERT_TRUE(PlatformReadPast(h, rest - 4, buffer, 4));
  EXPECT_TRUE(std::string(buffer, 4) == data.substr(65532, 4));
  EXPECT_EQ(PlatformHeld(h, &held, &before), 0u);
  EXPECT_FALSE(PlatformReadPast(h, 0, buffer, 1));
  // The next read brings the rest of the file.
  ASSERT_TRUE(PlatformRead(h, buffer, 100, &got, &code));
  EXPECT_TRUE(std::string(buffer, got) == data.substr(65536, 100));
  PlatformClose(h);
}

// A read of a whole block or more goes straight to the file, before and
// after bytes held; a smaller one after it fills the block again.
TEST_F(PlatformMiddleTest, ReadsOfAWholeBlockPassTheBlockBy) {
  const std::string data = Write("big", 5, 200000);
  PlatformHandle h = OpenRead("big");
  EXPECT_EQ(Read(h, 65536), data.substr(0, 65536));
  EXPECT_EQ(Held(h), 0u);
  EXPECT_EQ(Read(h, 4), data.substr(65536, 4));
  EXPECT_EQ(Held(h), 65536u - 4);
  // Held bytes come first, and only they: a read never mixes the two.
  EXPECT_EQ(Read(h, 70000), data.substr(65540, 65536 - 4));
  EXPECT_EQ(Read(h, 70000), data.substr(131072, 68928));
  EXPECT_EQ(Read(h, 70000), "");
  PlatformClose(h);
}

// --- The large area and a large file's block ---------------------------

// The ordinary block, and the one a file of at least kPlatformLargeFile
// bytes is read through. The Windows backend does not pass the size at an
// open, and reads every file through the ordinary blocks.
const uint32_t kOrdinaryBlock = 64 * 1024;
#if defined(_WIN32)
const uint32_t kLargeBlock = kOrdinaryBlock;
#else
const uint32_t kLargeBlock = 256 * 1024;
#endif

// One large file at a time is read through the larger block; a second one
// open at the same time, and a file just under the bound, through an
// ordinary one. The larger block comes back with the close of its file.
// Every read returns the file's own bytes, to the end, whatever block.
TEST_F(PlatformMiddleTest, OneLargeFileAtATimeIsReadThroughTheLargerBlock) {
  const std::string first = Write("large1", 1, kPlatformLargeFile + 5000);
  const std::string second = Write("large2", 2, 3 * kLargeBlock + 17);
  const std::string under = Write("under", 3, kPlatformLargeFile - 1);
  PlatformHandle a = OpenRead("large1");
  PlatformHandle b = OpenRead("large2");
  PlatformHandle c = OpenRead("under");
  EXPECT_EQ(Read(a, 10), first.substr(0, 10));
  EXPECT_EQ(Held(a), kLargeBlock - 10);
  EXPECT_EQ(Read(b, 10), second.substr(0, 10));
  EXPECT_EQ(Held(b), kOrdinaryBlock - 10) << "the larger block is the first file's";
  EXPECT_EQ(Read(c, 10), under.substr(0, 10));
  EXPECT_EQ(Held(c), kOrdinaryBlock - 10) << "a file under the bound";
  // Pieces of every size across the refills, to the end of each file.
  const uint32_t pieces[] = {1, 255, 4096, 70000, 3, 65536, 256};
  std::string gotA = first.substr(0, 10), gotB = second.substr(0, 10);
  for (int i = 0; gotA.size() < first.size() || gotB.size() < second.size(); i++) {
    const uint32_t n = pieces[i % 7];
    gotA += Read(a, n);
    gotB += Read(b, n);
    ASSERT_LT(i, 1000) << "the reads came to no end";
  }
  EXPECT_TRUE(gotA == first) << "the large file's bytes, in order";
  EXPECT_TRUE(gotB == second);
  EXPECT_EQ(Read(a, 10), "");
  PlatformClose(a);
  PlatformClose(b);
  // The larger block is free again for the next large file.
  PlatformHandle d = OpenRead("large2");
  EXPECT_EQ(Read(d, 100), second.substr(0, 100));
  EXPECT_EQ(Held(d), kLargeBlock - 100);
  PlatformClose(d);
  PlatformClose(c);
}

// The large area is aligned to a large page and apart from the block beside
// it: the program may write all of it while a large file is read, and the
// reads still return the file's bytes.
TEST_F(PlatformMiddleTest, TheLargeAreaIsApartFromTheLargeFilesBlock) {
  uint8_t* area = PlatformLargeArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(area) % kPlatformLargePage, 0u);
  PlatformPreferLargeArea();
  const std::string data = Write("large", 4, 2 * kLargeBlock + 999);
  PlatformHandle h = OpenRead("large");
  std::string got = Read(h, 1000);
  memset(area, 0x5a, kPlatformLargeAreaBytes);
  while (got.size() < data.size()) {
    const std::string piece = Read(h, 3000);
    ASSERT_FALSE(piece.empty());
    got += piece;
    memset(area, 0xa5, kPlatformLargeAreaBytes);
  }
  EXPECT_TRUE(got == data);
  PlatformClose(h);
  // And the reads never wrote into the area.
  for (uint32_t i = 0; i < kPlatformLargeAreaBytes; i += 4093) ASSERT_EQ(area[i], 0xa5) << i;
  EXPECT_EQ(area[kPlatformLargeAreaBytes - 1], 0xa5);
}

// --- PlatformCreateNew -----------------------------------------------

// Names left by a killed run, or planted, are passed over and stay as they
// were; the new file takes the first free name.
TEST_F(PlatformMiddleTest, CreateNewPassesOverTakenNames) {
  const std::string base = dir_ + "/grade.txt";
  const std::string prefix = base + "." + std::to_string(PlatformRawProcessId()) + "-";
  const std::string left0 = Write("grade.txt." + std::to_string(PlatformRawProcessId()) + "-0.new",
                                  1, 10);
  const std::string left1 = Write("grade.txt." + std::to_string(PlatformRawProcessId()) + "-1.new",
                                  2, 20);
  char newName[300];
  uint32_t code = 0;
  PlatformHandle h = PlatformCreateNew(base.c_str(), newName, sizeof newName, &code);
  ASSERT_NE(h, kNoHandle) << code;
  EXPECT_EQ(std::string(newName), prefix + "2.new");
  uint32_t written = 0;
  ASSERT_TRUE(PlatformWrite(h, "ok", 2, &written, &code)) << code;
  PlatformClose(h);
  // The planted names keep their own bytes.
  PlatformHandle a = OpenRead("grade.txt." + std::to_string(PlatformRawProcessId()) + "-0.new");
  EXPECT_EQ(Read(a, 100), left0);
  PlatformClose(a);
  PlatformHandle b = OpenRead("grade.txt." + std::to_string(PlatformRawProcessId()) + "-1.new");
  EXPECT_EQ(Read(b, 100), left1);
  PlatformClose(b);
  PlatformHandle c = OpenRead("grade.txt." + std::to_string(PlatformRawProcessId()) + "-2.new");
  EXPECT_EQ(Read(c, 100), "ok");
  PlatformClose(c);
}

// A name that does not fit the caller's buffer is refused as too long; a
// missing directory gives the platform's code.
TEST_F(PlatformMiddleTest, CreateNewRefusesANameThatDoesNotFit) {
  const std::string base = dir_ + "/grade.txt";
  char newName[300];
  uint32_t code = 0;
  const int tight = static_cast<int>(base.size()) + 5;  // room for ".N-" but not all
  EXPECT_EQ(PlatformCreateNew(base.c_str(), newName, tight, &code), kNoHandle);
  EXPECT_EQ(code, kPlatformNameTooLong);
  code = 0;
  const std::string missing = dir_ + "/no-such-dir/grade.txt";
  EXPECT_EQ(PlatformCreateNew(missing.c_str(), newName, sizeof newName, &code), kNoHandle);
  EXPECT_EQ(code, kPlatformPathNotFound);
}

}  // namespace
