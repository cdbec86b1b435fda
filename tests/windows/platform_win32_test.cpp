// The Win32 backend of the platform layer, run as a Windows program: error
// codes as the platform gives them, the sharing of opens, names with "/",
// reads at the end of a pipe, devices, the standard output, the program
// path, code addresses and the call chain, the end of the process, and the
// floating-point mode the start-up sets.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tests/support/child_process.h"
#include "textio/textio.h"
#include "textio/files.h"
#include "textio/platform.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

class Win32Platform : public ::testing::Test {
 protected:
  void SetUp() override { dir = MakeTempDir(); ASSERT_FALSE(dir.empty()); }
  void TearDown() override { RemoveTree(dir); }

  std::string Path(const std::string& name) { return dir + "\\" + name; }

  // The open's code, 0 when it succeeded (the handle stays open in *handle).
  uint32_t Open(const std::string& name, PlatformAccess access, PlatformCreation creation,
                PlatformHandle* handle = nullptr) {
    uint32_t code = 0;
    PlatformHandle h = PlatformOpen(name.c_str(), access, creation, &code);
    if (h == kNoHandle) {
      EXPECT_NE(code, 0u);
      return code;
    }
    if (handle != nullptr) *handle = h;
    else PlatformClose(h);
    return 0;
  }

  std::string dir;
};

struct OpenCase {
  const char* name;
  const char* file;  // relative to the test directory
  PlatformAccess access;
  PlatformCreation creation;
  uint32_t code;
};

TEST_F(Win32Platform, OpensReportThePlatformsOwnCodes) {
  WriteFile(Path("plain.txt"), "x");
  WriteFile(Path("readonly.txt"), "keep");
  ASSERT_TRUE(SetFileAttributesA(Path("readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
  const OpenCase cases[] = {
      {"existing file, read", "plain.txt", kAccessRead, kOpenExisting, 0},
      {"existing file, read and write", "plain.txt", kAccessReadWrite, kOpenExisting, 0},
      {"missing file", "none.txt", kAccessRead, kOpenExisting, kPlatformFileNotFound},
      {"missing directory", "nodir\\x.txt", kAccessRead, kOpenExisting,
       kPlatformPathNotFound},
      {"missing directory, create", "nodir\\x.txt", kAccessWrite, kCreateAlways,
       kPlatformPathNotFound},
      {"directory, read", "sub", kAccessRead, kOpenExisting, kPlatformAccessDenied},
      {"directory, create", "sub", kAccessWrite, kCreateAlways, kPlatformAccessDenied},
      {"read-only file, read", "readonly.txt", kAccessRead, kOpenExisting, 0},
      {"read-only file, record open", "readonly.txt", kAccessReadWrite, kOpenExisting,
       kPlatformAccessDenied},
      {"read-only file, create", "readonly.txt", kAccessWrite, kCreateAlways,
       kPlatformAccessDenied},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Open(Path(c.file), c.access, c.creation), c.code);
  }
  EXPECT_EQ(ReadFile(Path("readonly.txt")), "keep");
  EXPECT_FALSE(FileExists(Path("none.txt")));
}

struct ShareCase {
  const char* name;
  PlatformAccess first;
  PlatformAccess second;
  uint32_t code;
};

TEST_F(Win32Platform, OnlyReadersShare) {
  WriteFile(Path("f.txt"), "data");
  const ShareCase cases[] = {
      {"reader beside reader", kAccessRead, kAccessRead, 0},
      {"writer beside reader", kAccessRead, kAccessWrite, kPlatformSharingViolation},
      {"reader beside writer", kAccessWrite, kAccessRead, kPlatformSharingViolation},
      {"writer beside writer", kAccessWrite, kAccessWrite, kPlatformSharingViolation},
      {"reader beside record file", kAccessReadWrite, kAccessRead, kPlatformSharingViolation},
      {"record file beside reader", kAccessRead, kAccessReadWrite, kPlatformSharingViolation},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformHandle held = kNoHandle;
    ASSERT_EQ(Open(Path("f.txt"), c.first, kOpenExisting, &held), 0u);
    EXPECT_EQ(Open(Path("f.txt"), c.second, kOpenExisting), c.code);
    PlatformClose(held);
  }
  // A refused create leaves the file as it was.
  PlatformHandle held = kNoHandle;
  ASSERT_EQ(Open(Path("f.txt"), kAccessRead, kOpenExisting, &held), 0u);
  EXPECT_EQ(Open(Path("f.txt"), kAccessWrite, kCreateAlways), kPlatformSharingViolation);
  PlatformClose(held);
  EXPECT_EQ(ReadFile(Path("f.txt")), "data");
}

TEST_F(Win32Platform, SlashesBecomeBackslashes) {
  // A name in the "\\?\" form is taken literally by the platform, with no
  // separator folding of its own: it opens only when every "/" was turned.
  WriteFile(Path("f.txt"), "abc");
  std::string slashed = Path("f.txt");
  for (char& c : slashed)
    if (c == '\\') c = '/';
  PlatformHandle h = kNoHandle;
  ASSERT_EQ(Open("\\\\?\\" + slashed, kAccessRead, kOpenExisting, &h), 0u);
  char buffer[8];
  uint32_t got = 0, code = 0;
  ASSERT_TRUE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(std::string(buffer, got), "abc");
  PlatformClose(h);
}

TEST_F(Win32Platform, ReadsWritesAndTheEndOfData) {
  PlatformHandle h = kNoHandle;
  ASSERT_EQ(Open(Path("w.txt"), kAccessWrite, kCreateAlways, &h), 0u);
  uint32_t written = 0, code = 0;
  ASSERT_TRUE(PlatformWrite(h, "hello\r\n", 7, &written, &code));
  EXPECT_EQ(written, 7u);
  EXPECT_FALSE(PlatformIsCharDevice(h));
  PlatformClose(h);

  ASSERT_EQ(Open(Path("w.txt"), kAccessRead, kOpenExisting, &h), 0u);
  char buffer[4];
  uint32_t got = 0;
  ASSERT_TRUE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(std::string(buffer, got), "hell");
  ASSERT_TRUE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(std::string(buffer, got), "o\r\n");
  ASSERT_TRUE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(got, 0u);
  // A write to a file open for reading fails with the platform's code.
  EXPECT_FALSE(PlatformWrite(h, "x", 1, &written, &code));
  EXPECT_EQ(code, kPlatformAccessDenied);
  PlatformClose(h);
}

TEST(Win32PlatformPipe, ABrokenPipeIsReportedAsCode109) {
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  DWORD moved = 0;
  ASSERT_TRUE(::WriteFile(writeEnd, "ab", 2, &moved, nullptr));
  CloseHandle(writeEnd);
  PlatformHandle h = reinterpret_cast<PlatformHandle>(readEnd);
  EXPECT_FALSE(PlatformIsCharDevice(h));
  char buffer[8];
  uint32_t got = 99, code = 0;
  ASSERT_TRUE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(std::string(buffer, got), "ab");
  EXPECT_FALSE(PlatformRead(h, buffer, sizeof buffer, &got, &code));
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(code, kPlatformBrokenPipe);
  PlatformClose(h);
}

TEST(Win32PlatformDevices, TheNullDeviceIsACharacterDevice) {
  uint32_t code = 0;
  PlatformHandle h = PlatformOpen("NUL", kAccessWrite, kCreateAlways, &code);
  ASSERT_NE(h, kNoHandle) << code;
  EXPECT_TRUE(PlatformIsCharDevice(h));
  uint32_t written = 0;
  EXPECT_TRUE(PlatformWrite(h, "abc", 3, &written, &code));
  EXPECT_EQ(written, 3u);
  PlatformClose(h);
}

TEST(Win32PlatformDevices, TheStandardOutputIsNeverClosed) {
  ChildResult r = RunInChild([] {
    PlatformStart();
    PlatformHandle out = PlatformStdOutput();
    PlatformClose(out);
    PlatformClose(reinterpret_cast<PlatformHandle>(GetStdHandle(STD_OUTPUT_HANDLE)));
    PlatformClose(kNoHandle);
    uint32_t written = 0, code = 0;
    bool ok = PlatformWrite(out, "still open\r\n", 12, &written, &code);
    PlatformExit(ok && written == 12 ? 0 : 1);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "still open\r\n");
}

TEST_F(Win32Platform, TheProgramPathIsTheFullWindowsPath) {
  // The probe, copied under a name of its own, started by a relative name
  // from its own directory: the path recorded is still the full one.
  const char* probe = getenv("KV_PROGRAM_PATH_PROBE");
  ASSERT_TRUE(probe != nullptr) << "the probe program is named by KV_PROGRAM_PATH_PROBE";
  ASSERT_TRUE(CreateDirectoryA(Path("judge").c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(probe, Path("judge\\TRI.exe").c_str(), FALSE));
  ChildResult r = RunProgram({"TRI.exe"}, Path("judge"));
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(Path("judge\\TRI.exe").c_str(), sizeof full, full, nullptr);
  ASSERT_GT(n, 3u);
  EXPECT_EQ(Escape(r.output), Escape(std::string(full, n) + "\r\n"));
  // A drive, then directories separated by backslashes only.
  ASSERT_GT(r.output.size(), 3u);
  EXPECT_EQ(r.output.substr(1, 2), ":\\");
  EXPECT_EQ(r.output.find('/'), std::string::npos);
}

TEST(Win32PlatformPath, ALongPathIsCutAtTheCapacity) {
  char whole[MAX_PATH + 1];
  int n = PlatformProgramPath(whole, MAX_PATH);
  ASSERT_GT(n, 10);
  EXPECT_EQ(std::string(whole + n - 4, 4), ".exe");
  // Cut in the buffer, the whole length is still told.
  char cut[10];
  EXPECT_EQ(PlatformProgramPath(cut, 10), n);
  EXPECT_EQ(std::string(cut, 10), std::string(whole, 10));
}

// Three nested calls that cannot be merged, so that the chain has known
// return addresses in it.
const void* gFrom;
const void* gIntoOuter;
const void* gChain[8];
int gChainLength;
int gCapacity;

__attribute__((noinline)) void Inner() {
  gFrom = __builtin_return_address(0);
  gChainLength = PlatformCallChain(gFrom, gChain, gCapacity);
  __asm__ __volatile__("" ::: "memory");
}
__attribute__((noinline)) void Middle() {
  Inner();
  gIntoOuter = __builtin_return_address(0);
  __asm__ __volatile__("" ::: "memory");
}
__attribute__((noinline)) void Outer() {
  Middle();
  __asm__ __volatile__("" ::: "memory");
}

TEST(Win32PlatformCode, TheCallChainStartsAboveTheFailure) {
  gCapacity = 8;
  Outer();
  ASSERT_GE(gChainLength, 2);
  EXPECT_LE(gChainLength, 8);
  EXPECT_NE(gChain[0], gFrom);
  // The failure is the return into Middle; the first call line is the
  // return from Middle into Outer.
  EXPECT_EQ(gChain[0], gIntoOuter);

  gCapacity = 1;
  Outer();
  EXPECT_EQ(gChainLength, 1);
  EXPECT_EQ(gChain[0], gIntoOuter);

  // An address that stands nowhere on the stack gives no chain.
  static const int kNotCode = 0;
  EXPECT_EQ(PlatformCallChain(&kNotCode, gChain, 8), 0);
}

TEST(Win32PlatformCode, CodeAddressesAreTheImagesAtTheStandardBase) {
  uintptr_t base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const IMAGE_NT_HEADERS* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  uint32_t address = PlatformCodeOffset(reinterpret_cast<const void*>(&Outer));
  uint32_t rva = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&Outer) - base);
  EXPECT_EQ(address, 0x00400000u + rva);
  EXPECT_GE(rva, nt->OptionalHeader.BaseOfCode);
  EXPECT_LT(rva, nt->OptionalHeader.BaseOfCode + nt->OptionalHeader.SizeOfCode);
}

// The file layer on this platform: the platform's codes folded into the
// numbers the callers act on, with names built with "/".
TEST_F(Win32Platform, FileOperationsGiveTheirNumbers) {
  WriteFile(Path("TRI.be1"), "1 2\r\n");
  std::string slashed = dir + "/TRI.be1";
  ErrorNumber = 0;
  TextFile held;
  AssignText(held, StrFromC(slashed.c_str()));
  OpenTextWrite(held);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EndLine(held);

  TextFile f;
  AssignText(f, StrFromC(slashed.c_str()));
  OpenTextRead(f);
  EXPECT_EQ(TakeErrorNumber(), 5) << "a file held for writing elsewhere";
  EXPECT_EQ(f.Mode, kClosed);
  CloseText(held);
  ASSERT_EQ(TakeErrorNumber(), 0);
  OpenTextRead(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  CloseText(f);

  AssignText(f, StrFromC((dir + "/none").c_str()));
  OpenTextRead(f);
  EXPECT_EQ(TakeErrorNumber(), 2);
  AssignText(f, StrFromC((dir + "/nodir/none").c_str()));
  OpenTextRead(f);
  EXPECT_EQ(TakeErrorNumber(), 3);
  RecordFile r;
  AssignRecordFile(r, StrFromC(slashed.c_str()));
  ASSERT_TRUE(SetFileAttributesA(Path("TRI.be1").c_str(), FILE_ATTRIBUTE_READONLY));
  OpenRecordFile(r, 4);
  EXPECT_EQ(TakeErrorNumber(), 5) << "a file that may be read but not written";
  CloseRecordFile(r);
  EXPECT_EQ(TakeErrorNumber(), 0);
}

// The guarded opens with this platform's means: a disk file with one link,
// no directory, not beyond the size asked for.
TEST_F(Win32Platform, GuardedOpensTakeOnlyDiskFilesOfOneName) {
  WriteFile(Path("plain"), "3\r\n");
  WriteFile(Path("big"), std::string(100, 'x'));
  ASSERT_TRUE(CreateHardLinkA(Path("second").c_str(), Path("plain").c_str(), nullptr));
  WriteFile(Path("single"), "3\r\n");
  ASSERT_TRUE(CreateDirectoryA(Path("sub").c_str(), nullptr));
  struct Case {
    const char* name;
    uint32_t plain, regularAtEnd;
  } cases[] = {
      {"single", 0, 0},
      {"second", kPlatformAccessDenied, 0},  // two names: not plain
      {"missing", kPlatformFileNotFound, kPlatformFileNotFound},
      {"sub", kPlatformAccessDenied, kPlatformAccessDenied},
      {"big", kPlatformFileTooLarge, kPlatformFileTooLarge},
      {"NUL", kPlatformAccessDenied, kPlatformAccessDenied},  // a device, no disk file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = std::string(c.name) == "NUL" ? "NUL" : Path(c.name);
    for (PlatformNameRule rule : {kPlainFile, kRegularAtEnd}) {
      uint32_t code = 0;
      PlatformHandle h = PlatformOpenGuarded(name.c_str(), rule, 99, &code);
      uint32_t expected = rule == kPlainFile ? c.plain : c.regularAtEnd;
      if (expected == 0) {
        EXPECT_NE(h, kNoHandle) << code;
        PlatformClose(h);
      } else {
        EXPECT_EQ(h, kNoHandle);
        EXPECT_EQ(code, expected);
      }
    }
  }
}

// The grade file's road on this platform: a new file, flushed, moved over
// the name with replacement; refused at once for a directory and a
// read-only file, and by the move itself for a file held open elsewhere.
TEST_F(Win32Platform, ReplacementMovesANewFileOverTheName) {
  std::string name = Path("TRI.grd");
  WriteFile(name, "earlier");
  ErrorNumber = 0;
  TextFile f;
  AssignText(f, StrFromC(name.c_str()));
  OpenTextReplace(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  WriteStr(f, StrFromC("grades"), 0);
  EndLine(f);
  EXPECT_EQ(ReadFile(name), "earlier");
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(ReadFile(name), "grades\r\n");

  // Held open by a reader that does not share deletion: the move fails,
  // the name keeps its bytes and no new file is left.
  HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  OpenTextReplace(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  WriteStr(f, StrFromC("later"), 0);
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 5);
  CloseHandle(held);
  EXPECT_EQ(ReadFile(name), "grades\r\n");

  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  OpenTextReplace(f);
  EXPECT_EQ(TakeErrorNumber(), 5);
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(DeleteFileA(name.c_str()));
  ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
  OpenTextReplace(f);
  EXPECT_EQ(TakeErrorNumber(), 5);
  ASSERT_TRUE(RemoveDirectoryA(name.c_str()));

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(Path("*.new").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// The names of the test directory that match `pattern`, one per line, "."
// and ".." left out.
std::string Matching(const std::string& dir, const std::string& pattern) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\" + pattern).c_str(), &found);
  std::string out;
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") out += name + "\n";
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return out;
}

// Clearing a name in the contestant's directory deletes nothing by its
// name: a file of the checker's own is moved over it and removed through its
// handle. The new files' names that others took already are passed over,
// never opened or replaced. A directory is never cleared.
TEST_F(Win32Platform, ClearingANameDeletesNothingByItsName) {
  std::string name = Path("TRI.grd");
  uint32_t code = 0;
  WriteFile(name, "stale");
  EXPECT_TRUE(PlatformRemove(name.c_str(), &code)) << code;
  EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(PlatformRemove(name.c_str(), &code)) << "nothing there is cleared already";

  // The first two new names of this process are taken.
  std::string pid = std::to_string(GetCurrentProcessId());
  WriteFile(name + "." + pid + "-0.new", "taken 0");
  WriteFile(name + "." + pid + "-1.new", "taken 1");
  WriteFile(name, "stale");
  EXPECT_TRUE(PlatformRemove(name.c_str(), &code)) << code;
  EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadFile(name + "." + pid + "-0.new"), "taken 0");
  EXPECT_EQ(ReadFile(name + "." + pid + "-1.new"), "taken 1");
  EXPECT_EQ(Matching(dir, "*.new"), "TRI.grd." + pid + "-0.new\nTRI.grd." + pid + "-1.new\n");
  ASSERT_TRUE(DeleteFileA((name + "." + pid + "-0.new").c_str()));
  ASSERT_TRUE(DeleteFileA((name + "." + pid + "-1.new").c_str()));

  ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr));
  code = 0;
  EXPECT_FALSE(PlatformRemove(name.c_str(), &code));
  EXPECT_EQ(code, 5u);
  char aside[MAX_PATH + 64];
  code = 0;
  EXPECT_FALSE(PlatformMoveAside(name.c_str(), aside, sizeof aside, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_NE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  ASSERT_TRUE(RemoveDirectoryA(name.c_str()));
  EXPECT_EQ(Matching(dir, "*"), "");
}

// A grade file the run could not replace is cleared as the run ends: a
// read-only one is moved aside under TRI.grd.refused-<process>, or, where
// the platform lets the name be replaced all the same (an emulator run by a
// privileged user), replaced by a file of the checker's own that is then
// removed. A file held open without sharing its deletion cannot be cleared:
// it stays as it was, and so does the report of the fatal error.
TEST_F(Win32Platform, ARefusedGradeFileIsClearedAsTheRunEnds) {
  std::string name = Path("TRI.grd");
  uint32_t code = 0;
  WriteFile(name, "planted");
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(PlatformMayReplace(name.c_str(), &code));
  char aside[MAX_PATH + 64];
  EXPECT_TRUE(PlatformMoveAside(name.c_str(), aside, sizeof aside, &code)) << code;
  EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
  std::string pid = std::to_string(GetCurrentProcessId());
  if (aside[0] != '\0') {
    EXPECT_EQ(std::string(aside), name + ".refused-" + pid);
    EXPECT_EQ(ReadFile(aside), "planted");
    SetFileAttributesA(aside, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(aside);
  }
  EXPECT_EQ(Matching(dir, "*"), "");

  // The whole road of a failed run: its report as ever, and no grade file.
  WriteFile(name, "planted");
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  ChildResult r = RunInChild([name] {
    SetRunProduct(StrFromC(name.c_str()));
    FatalError(5);
  });
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.output.substr(0, 19), "Runtime error 5 at ");
  EXPECT_EQ(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES);
  std::string left = Matching(dir, "TRI.grd*");
  if (!left.empty()) {
    EXPECT_EQ(left.substr(0, 16), "TRI.grd.refused-") << left;
    std::string moved = Path(left.substr(0, left.size() - 1));
    EXPECT_EQ(ReadFile(moved), "planted");
    SetFileAttributesA(moved.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(moved.c_str());
  }

  WriteFile(name, "held");
  HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  code = 0;
  EXPECT_FALSE(PlatformMoveAside(name.c_str(), aside, sizeof aside, &code));
  EXPECT_NE(code, 0u);
  EXPECT_EQ(aside[0], '\0');
  CloseHandle(held);
  EXPECT_EQ(ReadFile(name), "held");
  EXPECT_EQ(Matching(dir, "*.new"), "");
}

// The new file of a replacement is moved and removed through its handle.
TEST_F(Win32Platform, TheNewFileIsMovedAndRemovedThroughItsHandle) {
  std::string name = Path("TRI.grd");
  char newName[MAX_PATH + 64];
  uint32_t code = 0;
  PlatformHandle own = PlatformCreateNew(name.c_str(), newName, sizeof newName, &code);
  ASSERT_NE(own, kNoHandle) << code;
  uint32_t written = 0;
  ASSERT_TRUE(PlatformWrite(own, "mine", 4, &written, &code));
  EXPECT_TRUE(PlatformReplace(own, newName, name.c_str(), &code)) << code;
  PlatformClose(own);
  EXPECT_EQ(ReadFile(name), "mine");
  EXPECT_EQ(GetFileAttributesA(newName), INVALID_FILE_ATTRIBUTES);

  own = PlatformCreateNew(name.c_str(), newName, sizeof newName, &code);
  ASSERT_NE(own, kNoHandle) << code;
  PlatformRemoveOwn(own, newName);
  EXPECT_EQ(GetFileAttributesA(newName), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadFile(name), "mine");
  EXPECT_EQ(Matching(dir, "*"), "TRI.grd\n");
}

// Disk files opened for reading are read ahead in blocks: many of them
// read in turn each give their own bytes, pieces of any size come in order,
// and at the end nothing more comes. What PlatformHeld names is exactly
// what the next read of at most kPlatformHeldReadLimit bytes returns, and
// the bytes it says stand before them are the last ones returned.
TEST_F(Win32Platform, ReadAheadGivesEachFileItsOwnBytesInOrder) {
  const int kFiles = 12;  // more than the blocks of the read-ahead
  std::string data[kFiles];
  PlatformHandle h[kFiles];
  for (int i = 0; i < kFiles; i++) {
    for (int k = 0; k < 70000 + 1000 * i; k++) data[i] += static_cast<char>('a' + (k * 7 + i) % 26);
    WriteFile(Path("f" + std::to_string(i)), data[i]);
    ASSERT_EQ(Open(Path("f" + std::to_string(i)), kAccessRead, kOpenExisting, &h[i]), 0u);
  }
  std::string got[kFiles];
  const uint32_t pieces[] = {256, 1, 4096, 65536, 77, 256};
  int heldReads = 0;
  for (int round = 0; round < 400; round++) {
    for (int i = 0; i < kFiles; i++) {
      char buffer[65536];
      uint32_t n = 0, code = 0;
      const uint32_t piece = pieces[(round + i) % 6];
      const uint8_t* held = nullptr;
      uint32_t before = 0;
      const uint32_t heldCount = PlatformHeld(h[i], &held, &before);
      std::string ahead;
      if (heldCount > 0) {
        ASSERT_LE(before, got[i].size());
        EXPECT_EQ(memcmp(held - before, got[i].data() + got[i].size() - before, before), 0);
        ahead.assign(reinterpret_cast<const char*>(held),
                     heldCount < piece ? heldCount : piece);
        heldReads++;
      }
      ASSERT_TRUE(PlatformRead(h[i], buffer, piece, &n, &code));
      if (heldCount > 0 && piece <= kPlatformHeldReadLimit) {
        EXPECT_EQ(n, ahead.size());
        EXPECT_TRUE(std::string(buffer, n) == ahead) << "file " << i << " round " << round;
      }
      got[i].append(buffer, n);
    }
  }
  // The files with a block of their own were read from it.
  EXPECT_GT(heldReads, 8);
  for (int i = 0; i < kFiles; i++) {
    EXPECT_EQ(got[i].size(), data[i].size()) << "file " << i;
    EXPECT_TRUE(got[i] == data[i]) << "file " << i;
    PlatformClose(h[i]);
  }

  // At the end, every further read gives nothing, never an old block again.
  WriteFile(Path("short"), "12");
  PlatformHandle g = kNoHandle;
  ASSERT_EQ(Open(Path("short"), kAccessRead, kOpenExisting, &g), 0u);
  char buffer[256];
  uint32_t n = 0, code = 0;
  ASSERT_TRUE(PlatformRead(g, buffer, sizeof buffer, &n, &code));
  EXPECT_EQ(std::string(buffer, n), "12");
  for (int i = 0; i < 3; i++) {
    ASSERT_TRUE(PlatformRead(g, buffer, sizeof buffer, &n, &code));
    EXPECT_EQ(n, 0u);
  }
  PlatformClose(g);
}

void WriteAtExit() {
  DWORD moved = 0;
  ::WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "exit handler ran", 16, &moved, nullptr);
}

TEST(Win32PlatformExit, EndsAtOnceWithTheStatus) {
  for (int status : {0, 1, 106, 200, 255}) {
    SCOPED_TRACE(status);
    ChildResult r = RunInChild([status] {
      atexit(WriteAtExit);
      PlatformExit(static_cast<uint8_t>(status));
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, status);
    EXPECT_EQ(r.output, "");
  }
}

TEST(Win32PlatformStart, StartUpSetsExtendedPrecisionRoundToNearest) {
  ChildResult r = RunInChild([] {
    // The precision and rounding a thread of this platform may start with.
    const uint16_t narrow = 0x0E7F;  // 53 bits, rounding toward zero
    __asm__ __volatile__("fldcw %0" : : "m"(narrow));
    StartTextFiles();
    uint16_t controlWord = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(controlWord));
    volatile long double one = 1.0L;
    // 2^-63, one unit in the last place of 1 in the 64-bit significand.
    volatile long double ulp = 1.0L / 9223372036854775808.0L;
    long double next = one + ulp;
    // Rounding to nearest takes 1 + 3/4 of that unit up to the next value.
    volatile long double threeQuarters = 0.75L * ulp;
    long double up = one + threeQuarters;
    bool ok = controlWord == 0x037F && next != one && up == next;
    EndRun(ok ? 0 : 1);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0) << Escape(r.output);
}

}  // namespace
