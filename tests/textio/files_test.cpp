// Text files, record files and the writer on real files: the open numbers
// (with a real second process holding the file), the writer's bytes and its
// 256-byte buffer, record reads, the mode numbers and the idle rule.
#include "textio/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/child_process.h"
#include "tests/textio/textio_test_support.h"
#include "textio/textio.h"

namespace {

bool IsRoot() { return geteuid() == 0; }

off_t SizeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorNumber = 0;
    dir_ = MakeTempDir();
  }
  void TearDown() override {
    ErrorNumber = 0;
    chmod(dir_.c_str(), 0700);
    RemoveTree(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // The number an open of `path` leaves, taken in unchecked mode.
  static uint16_t OpenNumber(const std::string& path, int how) {
    uint16_t number;
    if (how == kRecord) {
      RecordFile f;
      AssignRecordFile(f, Bs(path));
      OpenRecordFile(f, 4);
      number = TakeErrorNumber();
      CloseRecordFile(f);
    } else {
      TextFile f;
      AssignText(f, Bs(path));
      if (how == kRead) OpenTextRead(f);
      else OpenTextWrite(f);
      number = TakeErrorNumber();
      if (number == 0) CloseText(f);
    }
    EXPECT_EQ(TakeErrorNumber(), 0);
    return number;
  }

  // Writes `bytes` through the layer into a fresh file and gives back what
  // reached the disk after CloseText.
  std::string Written(const std::function<void(TextFile&)>& body) {
    TextFile f;
    AssignText(f, Bs(Path("out.txt")));
    OpenTextWrite(f);
    EXPECT_EQ(TakeErrorNumber(), 0);
    body(f);
    EXPECT_EQ(TakeErrorNumber(), 0);
    CloseText(f);
    EXPECT_EQ(TakeErrorNumber(), 0);
    return ReadFile(Path("out.txt"));
  }

  static const int kRead = 0, kWrite = 1, kRecord = 2;
  std::string dir_;
};

// A second process that opens a file and holds it until released.
struct Holder {
  pid_t pid;
  int release;
  uint16_t number;  // ErrorNumber of the holder's open
};

Holder Hold(const std::function<uint16_t()> open) {
  int ready[2], release[2];
  Holder h{-1, -1, 0xFFFF};
  if (pipe(ready) != 0 || pipe(release) != 0) return h;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(release[1]);
    uint16_t number = open();
    if (write(ready[1], &number, sizeof number) != sizeof number) _exit(1);
    char byte;
    while (read(release[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(ready[1]);
  close(release[0]);
  if (read(ready[0], &h.number, sizeof h.number) != sizeof h.number) h.number = 0xFFFF;
  close(ready[0]);
  h.pid = pid;
  h.release = release[1];
  return h;
}

void Release(Holder& h) {
  close(h.release);
  int status = 0;
  waitpid(h.pid, &status, 0);
}

uint16_t HolderOpenText(const std::string& path, bool forWriting) {
  static TextFile f;  // lives in the holder process until it ends
  AssignText(f, Bs(path));
  if (forWriting) OpenTextWrite(f);
  else OpenTextRead(f);
  return TakeErrorNumber();
}

uint16_t HolderOpenRecord(const std::string& path) {
  static RecordFile f;
  AssignRecordFile(f, Bs(path));
  OpenRecordFile(f, 4);
  return TakeErrorNumber();
}

TEST_F(FilesTest, MissingFileOrDirectory) {
  WriteFile(Path("plain"), "x");
  mkdir(Path("sub").c_str(), 0700);
  struct Case {
    std::string name;
    uint16_t number;
  } cases[] = {
      {Path("missing.be1"), 2},
      {Path("sub/missing.be1"), 2},
      {Path("nodir/TRI.be1"), 3},
      {Path("nodir/deeper/TRI.be1"), 3},
      {Path("plain/TRI.be1"), 3},  // a path component that is a file
  };
  for (const Case& c : cases) {
    for (int how : {kRead, kRecord})
      EXPECT_EQ(OpenNumber(c.name, how), c.number) << c.name << " how " << how;
  }
  EXPECT_EQ(OpenNumber(Path("nodir/TRI.grd"), kWrite), 3);
  EXPECT_EQ(OpenNumber(Path("plain/TRI.grd"), kWrite), 3);
  EXPECT_FALSE(FileExists(Path("missing.be1")));
}

TEST_F(FilesTest, DirectoryIsRefusedForEveryOpen) {
  mkdir(Path("TRI.ki1").c_str(), 0700);
  for (int how : {kRead, kWrite, kRecord})
    EXPECT_EQ(OpenNumber(Path("TRI.ki1"), how), 5) << "how " << how;
}

TEST_F(FilesTest, ReadOnlyFileRefusesWritingOpensEvenForRoot) {
  WriteFile(Path("TRI.st1"), "keep");
  chmod(Path("TRI.st1").c_str(), 0444);
  EXPECT_EQ(OpenNumber(Path("TRI.st1"), kRead), 0);
  EXPECT_EQ(OpenNumber(Path("TRI.st1"), kRecord), 5);
  EXPECT_EQ(OpenNumber(Path("TRI.st1"), kWrite), 5);
  EXPECT_EQ(ReadFile(Path("TRI.st1")), "keep");  // not emptied by the refused open
}

TEST_F(FilesTest, RefusedPermissionForOrdinaryUsers) {
  if (IsRoot()) GTEST_SKIP() << "root reads any file and creates in any directory";
  WriteFile(Path("secret"), "x");
  chmod(Path("secret").c_str(), 0000);
  EXPECT_EQ(OpenNumber(Path("secret"), kRead), 5);
  chmod(dir_.c_str(), 0500);
  EXPECT_EQ(OpenNumber(Path("TRI.grd"), kWrite), 5);
}

TEST_F(FilesTest, BackslashIsAnOrdinaryByteOfTheName) {
  WriteFile(Path("a\\b.be1"), "1");
  EXPECT_EQ(OpenNumber(Path("a\\b.be1"), kRead), 0);
}

TEST_F(FilesTest, WriterHeldElsewhereRefusesEveryOpenAndIsLeftAsItWas) {
  WriteFile(Path("TRI.grd"), "original");
  std::string path = Path("TRI.grd");
  Holder h = Hold([path] { return HolderOpenRecord(path); });
  ASSERT_EQ(h.number, 0);
  EXPECT_EQ(OpenNumber(path, kRead), 5);
  EXPECT_EQ(OpenNumber(path, kRecord), 5);
  EXPECT_EQ(OpenNumber(path, kWrite), 5);
  EXPECT_EQ(ReadFile(path), "original");
  Release(h);
  EXPECT_EQ(OpenNumber(path, kRead), 0);
  EXPECT_EQ(OpenNumber(path, kWrite), 0);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(FilesTest, ExclusiveLockOfAnotherProgramRefusesReaders) {
  WriteFile(Path("TRI.be1"), "3\r\n");
  std::string path = Path("TRI.be1");
  Holder h = Hold([path]() -> uint16_t {
    int fd = open(path.c_str(), O_RDONLY);
    return fd >= 0 && flock(fd, LOCK_EX) == 0 ? 0 : 1;
  });
  ASSERT_EQ(h.number, 0);
  EXPECT_EQ(OpenNumber(path, kRead), 5);
  // Below the layer the refusal is the sharing violation, folded into 5.
  uint32_t code = 0;
  EXPECT_EQ(PlatformOpen(path.c_str(), kAccessRead, kOpenExisting, &code), kNoHandle);
  EXPECT_EQ(code, kPlatformSharingViolation);
  code = 0;
  EXPECT_EQ(PlatformOpen(path.c_str(), kAccessWrite, kCreateAlways, &code), kNoHandle);
  EXPECT_EQ(code, kPlatformSharingViolation);
  Release(h);
  EXPECT_EQ(OpenNumber(path, kRead), 0);
  EXPECT_EQ(ReadFile(path), "3\r\n");
}

TEST_F(FilesTest, FifoWithoutWriterOpensAtOnceAndReadsAsEmpty) {
  std::string path = Path("TRI.ki1");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  TextFile f;
  AssignText(f, Bs(path));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 0);
  EXPECT_EQ(TakeErrorNumber(), 0);
  CloseText(f);
}

TEST_F(FilesTest, ReadersShareButExcludeWriters) {
  WriteFile(Path("TRI.be1"), "shared input");
  std::string path = Path("TRI.be1");
  Holder h = Hold([path] { return HolderOpenText(path, false); });
  ASSERT_EQ(h.number, 0);
  // A second checker reading the same test input at the same time.
  TextFile f;
  AssignText(f, Bs(path));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Fill(f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.Buffer), f.DataEnd), "shared input");
  CloseText(f);
  EXPECT_EQ(OpenNumber(path, kWrite), 5);
  EXPECT_EQ(OpenNumber(path, kRecord), 5);
  EXPECT_EQ(ReadFile(path), "shared input");
  Release(h);
}

TEST_F(FilesTest, HeldGradeFileInCheckedModeIsFatal5) {
  std::string path = Path("TRI.grd");
  WriteFile(path, "old grades");
  Holder h = Hold([path] { return HolderOpenText(path, false); });
  ASSERT_EQ(h.number, 0);
  ChildResult r = RunInChild([path] {
    TextFile grades;
    AssignText(grades, Bs(path));
    OpenTextWrite(grades);
    CheckErrorNumber();
    EndRun(0);
  });
  Release(h);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.output.substr(0, 20), "Runtime error 5 at $") << Escape(r.output);
  EXPECT_EQ(ReadFile(path), "old grades");
}

// The guarded opens of names that may have been planted: what each rule
// takes, refused with 5 (or 2 when nothing is there) before a byte is read,
// and at once for a FIFO, with or without a writer.
TEST_F(FilesTest, GuardedOpensTakeOnlyWhatTheirRuleAccepts) {
  WriteFile(Path("plain"), "3\r\n");
  WriteFile(Path("elsewhere"), "3\r\n");
  ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("symlink").c_str()), 0);
  ASSERT_EQ(link(Path("elsewhere").c_str(), Path("hardlink").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("device").c_str()), 0);
  ASSERT_EQ(symlink(dir_.c_str(), Path("dirlink").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("heldfifo").c_str(), 0600), 0);
  std::string held = Path("heldfifo");
  Holder writer = Hold([held]() -> uint16_t { return open(held.c_str(), O_RDWR) >= 0 ? 0 : 1; });
  ASSERT_EQ(writer.number, 0);
  mkdir(Path("sub").c_str(), 0700);
  chmod(Path("elsewhere").c_str(), 0444);  // read-only: read all the same
  struct Case {
    const char* name;
    uint16_t plain, regularAtEnd;
  } cases[] = {
      {"plain", 0, 0},    {"missing", 2, 2},  {"symlink", 5, 0}, {"hardlink", 5, 0},
      {"device", 5, 5},   {"dirlink", 5, 5},  {"fifo", 5, 5},    {"heldfifo", 5, 5},
      {"sub", 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (PlatformNameRule rule : {kPlainFile, kRegularAtEnd}) {
      TextFile text;
      AssignText(text, Bs(Path(c.name)));
      OpenTextReadGuarded(text, rule, 1000);
      uint16_t number = TakeErrorNumber();
      EXPECT_EQ(number, rule == kPlainFile ? c.plain : c.regularAtEnd) << "rule " << rule;
      EXPECT_EQ(text.Mode, number == 0 ? kReading : kClosed);
      if (number == 0) CloseText(text);
      RecordFile record;
      AssignRecordFile(record, Bs(Path(c.name)));
      OpenRecordFileGuarded(record, 4, rule);
      EXPECT_EQ(TakeErrorNumber(), number);
      CloseRecordFile(record);
      EXPECT_EQ(TakeErrorNumber(), 0);
    }
  }
  Release(writer);
}

// A text file of more than the bound is refused by its size; one that grows
// past the bound while it is read ends there.
TEST_F(FilesTest, GuardedTextOpenBoundsTheBytesRead) {
  WriteFile(Path("out"), std::string(600, 'x'));
  TextFile f;
  AssignText(f, Bs(Path("out")));
  OpenTextReadGuarded(f, kPlainFile, 599);
  EXPECT_EQ(TakeErrorNumber(), kErrorTooLarge);
  EXPECT_EQ(kErrorTooLarge, 223);
  OpenTextReadGuarded(f, kPlainFile, 600);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 256);
  // Grown meanwhile: the reads still stop at 600 bytes in all.
  int fd = open(Path("out").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, std::string(1000, 'y').data(), 1000), 1000);
  close(fd);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 256);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 88);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 0);
  EXPECT_EQ(TakeErrorNumber(), 0);
  CloseText(f);
  // Reopened by the plain open, the file is read whole again.
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_FALSE(f.Bounded);
  CloseText(f);
}

// What stands at the name before a replacement, and what the replacement
// leaves: the new bytes under the name as a plain file, the old target of a
// link untouched, or (refused) everything as it was and no new file.
TEST_F(FilesTest, ReplacementPutsANewFileInPlaceOfTheName) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
    uint16_t number;
  } cases[] = {
      {"nothing", [](const std::string&) {}, 0},
      {"an earlier file", [](const std::string& p) { WriteFile(p, "earlier"); }, 0},
      {"a link to another file",
       [this](const std::string& p) { ASSERT_EQ(symlink(Path("other").c_str(), p.c_str()), 0); },
       0},
      {"a hard link to another file",
       [this](const std::string& p) { ASSERT_EQ(link(Path("other").c_str(), p.c_str()), 0); }, 0},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, 0},
      {"a read-only file",
       [](const std::string& p) {
         WriteFile(p, "earlier");
         chmod(p.c_str(), 0444);
       },
       5},
      {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0700); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("TRI.grd");
    RunProgram({"rm", "-rf", path}, "/");
    WriteFile(Path("other"), "other");
    c.plant(path);
    struct stat before;
    bool existed = lstat(path.c_str(), &before) == 0;
    TextFile f;
    AssignText(f, Bs(path));
    OpenTextReplace(f);
    uint16_t number = TakeErrorNumber();
    EXPECT_EQ(number, c.number);
    if (number == 0) {
      WriteStr(f, Bs("grades"), 0);
      EndLine(f);
      // Until the file is closed, the name keeps what it had.
      struct stat during;
      EXPECT_EQ(lstat(path.c_str(), &during) == 0, existed);
      if (existed) {
        EXPECT_EQ(during.st_ino, before.st_ino);
      }
      CloseText(f);
      EXPECT_EQ(TakeErrorNumber(), 0);
      EXPECT_EQ(f.Mode, kClosed);
      struct stat after;
      ASSERT_EQ(lstat(path.c_str(), &after), 0);
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(after.st_nlink, 1u);
      EXPECT_EQ(ReadFile(path), "grades\r\n");
    } else {
      EXPECT_EQ(f.Mode, kClosed);
      struct stat after;
      ASSERT_EQ(lstat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_EQ(ReadFile(Path("other")), "other");
    // Nothing beside the name: no new file left over.
    ChildResult ls = RunProgram({"ls", "-A", dir_}, "/");
    EXPECT_EQ(ls.output.find(".new"), std::string::npos) << ls.output;
    chmod(path.c_str(), 0700);
  }
}

// A replacement that the run does not finish (a fatal error while it is
// written) leaves the name as it was and no new file.
TEST_F(FilesTest, AnUnfinishedReplacementLeavesTheNameAsItWas) {
  std::string path = Path("TRI.grd");
  WriteFile(path, "earlier");
  ChildResult r = RunInChild([path] {
    TextFile f;
    AssignText(f, Bs(path));
    OpenTextReplace(f);
    CheckErrorNumber();
    WriteStr(f, Bs(std::string(200, 'g')), 0);
    WriteStr(f, Bs(std::string(200, 'g')), 0);  // the first 256 bytes are out
    FatalError(106);
  });
  EXPECT_EQ(r.status, 106);
  EXPECT_EQ(ReadFile(path), "earlier");
  ChildResult ls = RunProgram({"ls", "-A", dir_}, "/");
  EXPECT_EQ(ls.output, "TRI.grd\n");
}

// The names in a directory that begin with `prefix`, one per line.
std::string NamesStarting(const std::string& dir, const std::string& prefix) {
  ChildResult ls = RunProgram({"ls", "-A", dir}, "/");
  std::string out;
  size_t at = 0;
  while (at < ls.output.size()) {
    size_t end = ls.output.find('\n', at);
    std::string name = ls.output.substr(at, end - at);
    if (name.compare(0, prefix.size(), prefix) == 0) out += name + "\n";
    at = end + 1;
  }
  return out;
}

// A run's product goes when the run fails, as a name; it stays when the run
// ends normally. What a failed run cannot remove (a read-only file, a
// directory) is moved aside as a name under TRI.grd.refused-<process>, so
// that nothing stands at the product's name afterwards.
TEST_F(FilesTest, TheRunsProductGoesWhenTheRunFails) {
  enum Plant { kLink, kReadOnly, kDirectory };
  struct Case {
    const char* name;
    int status;  // the end: above 1 a fatal error
    Plant plant;
    bool stays;
    bool movedAside;
  } cases[] = {
      {"normal end", 0, kLink, true, false},
      {"status 1", 1, kLink, false, false},
      {"fatal error", 106, kLink, false, false},
      {"read-only, fatal error", 106, kReadOnly, false, true},
      {"read-only, status 1", 1, kReadOnly, false, true},
      {"read-only, normal end", 0, kReadOnly, true, false},
      {"directory, fatal error", 5, kDirectory, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Path("TRI.grd");
    WriteFile(Path("target"), "target");
    RunProgram({"sh", "-c", "chmod -R u+w TRI.grd* 2>/dev/null; rm -rf TRI.grd*"}, dir_);
    if (c.plant == kReadOnly) {
      WriteFile(path, "stale");
      chmod(path.c_str(), 0444);
    } else if (c.plant == kDirectory) {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      WriteFile(path + "/inside", "inside");
    } else {
      ASSERT_EQ(symlink(Path("target").c_str(), path.c_str()), 0);
    }
    ChildResult r = RunInChild([this, path, c] {
      WriteFile(Path("pid"), std::to_string(getpid()));
      SetRunProduct(Bs(path));
      if (c.status > 1) FatalError(static_cast<uint16_t>(c.status));
      EndRun(static_cast<uint8_t>(c.status));
    });
    EXPECT_EQ(r.status, c.status);
    struct stat info;
    EXPECT_EQ(lstat(path.c_str(), &info) == 0, c.stays);
    EXPECT_EQ(ReadFile(Path("target")), "target");
    std::string aside = NamesStarting(dir_, "TRI.grd.refused-");
    if (c.movedAside) {
      // Under the child's own process number, with what stood there.
      const std::string pid = ReadFile(Path("pid"));
      EXPECT_EQ(aside, "TRI.grd.refused-" + pid + "\n");
      std::string moved = Path("TRI.grd.refused-" + pid);
      EXPECT_EQ(ReadFile(c.plant == kDirectory ? moved + "/inside" : moved),
                c.plant == kDirectory ? "inside" : "stale");
    } else {
      EXPECT_EQ(aside, "");
    }
  }
  RunProgram({"sh", "-c", "chmod -R u+w TRI.grd* 2>/dev/null; rm -rf TRI.grd*"}, dir_);
  // Held by another opener, a stale file stays at the start of a run, and a
  // run that fails moves it aside, the holder's file as it was.
  std::string path = Path("TRI.grd");
  WriteFile(path, "stale");
  Holder h = Hold([path] { return HolderOpenText(path, false); });
  ASSERT_EQ(h.number, 0);
  RemoveStaleFile(Bs(path));
  EXPECT_EQ(ReadFile(path), "stale");
  ChildResult r = RunInChild([this, path] {
    WriteFile(Path("pid"), std::to_string(getpid()));
    SetRunProduct(Bs(path));
    FatalError(5);
  });
  EXPECT_EQ(r.status, 5);
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ReadFile(Path("TRI.grd.refused-" + ReadFile(Path("pid")))), "stale");
  Release(h);
  WriteFile(path, "stale");
  RemoveStaleFile(Bs(path));
  EXPECT_FALSE(FileExists(path));
}

// Two names taken already: the next count is used, and neither taken name
// is replaced.
TEST_F(FilesTest, AFailedRunPassesOverTakenAsideNames) {
  std::string path = Path("TRI.grd");
  WriteFile(path, "stale");
  chmod(path.c_str(), 0444);
  ChildResult r = RunInChild([this, path] {
    std::string pid = std::to_string(getpid());
    WriteFile(Path("pid"), pid);
    WriteFile(Path("TRI.grd.refused-" + pid), "taken 0");
    WriteFile(Path("TRI.grd.refused-" + pid + "-1"), "taken 1");
    SetRunProduct(Bs(path));
    FatalError(5);
  });
  EXPECT_EQ(r.status, 5);
  std::string pid = ReadFile(Path("pid"));
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(ReadFile(Path("TRI.grd.refused-" + pid)), "taken 0");
  EXPECT_EQ(ReadFile(Path("TRI.grd.refused-" + pid + "-1")), "taken 1");
  EXPECT_EQ(ReadFile(Path("TRI.grd.refused-" + pid + "-2")), "stale");
}

TEST_F(FilesTest, WriterWidthsAndLineBreak) {
  struct Case {
    const char* what;
    std::function<void(TextFile&)> body;
    std::string expected;
  } cases[] = {
      {"int 7 width 3", [](TextFile& f) { WriteInt(f, 7, 3); }, "  7"},
      {"int -5 width 3", [](TextFile& f) { WriteInt(f, -5, 3); }, " -5"},
      {"int 1234 width 3", [](TextFile& f) { WriteInt(f, 1234, 3); }, "1234"},
      {"int 0 width 0", [](TextFile& f) { WriteInt(f, 0, 0); }, "0"},
      {"int negative width", [](TextFile& f) { WriteInt(f, 42, -6); }, "42"},
      {"int min width 12", [](TextFile& f) { WriteInt(f, INT32_MIN, 12); }, " -2147483648"},
      {"char width 0", [](TextFile& f) { WriteChar(f, '.', 0); }, "."},
      {"char width 1", [](TextFile& f) { WriteChar(f, '.', 1); }, "."},
      {"char width 3", [](TextFile& f) { WriteChar(f, '.', 3); }, "  ."},
      {"char high byte", [](TextFile& f) { WriteChar(f, 0xE1, 2); }, " \xE1"},
      {"empty str width 2", [](TextFile& f) { WriteStr(f, Bs(""), 2); }, "  "},
      {"long str width 3", [](TextFile& f) { WriteStr(f, Bs("HELYES"), 3); }, "HELYES"},
      {"str width 8", [](TextFile& f) { WriteStr(f, Bs("HIBA"), 8); }, "    HIBA"},
      {"end line", [](TextFile& f) { EndLine(f); }, "\r\n"},
      {"statement",
       [](TextFile& f) {
         WriteInt(f, 1, 3);
         WriteChar(f, ' ', 0);
         WriteStr(f, Bs("HELYES"), 0);
         EndWrite(f);
         WriteInt(f, 25, 5);
         EndLine(f);
       },
       "  1 HELYES   25\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escape(Written(c.body)), Escape(c.expected)) << c.what;
}

TEST_F(FilesTest, DiskFileReachesThePlatformOneFullBufferAtATime) {
  std::string path = Path("TRI.grd");
  TextFile f;
  AssignText(f, Bs(path));
  OpenTextWrite(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_FALSE(f.Flush);
  WriteStr(f, Bs(std::string(200, 'a')), 0);
  WriteStr(f, Bs(std::string(55, 'b')), 0);
  EndLine(f);  // buffer full after the CR: 256 bytes go out, LF stays
  EXPECT_EQ(SizeOf(path), 256);
  WriteStr(f, Bs("tail"), 0);
  EndWrite(f);
  EXPECT_EQ(SizeOf(path), 256);
  WriteStr(f, Bs(std::string(250, 'c')), 300);  // 300 bytes: 1 + 300 crosses once more
  EXPECT_EQ(SizeOf(path), 512);
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  std::string all = ReadFile(path);
  EXPECT_EQ(all.size(), 256u + 1 + 4 + 300);
  EXPECT_EQ(all.substr(254, 3), "b\r\n");
  EXPECT_EQ(all.substr(257, 4), "tail");
}

TEST_F(FilesTest, CharacterDeviceGetsFlushAndDiskFileDoesNot) {
  TextFile f;
  AssignText(f, Bs("/dev/null"));
  OpenTextWrite(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_TRUE(f.Flush);
  WriteStr(f, Bs("x"), 0);
  EndWrite(f);
  EXPECT_EQ(f.Position, 0);
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_TRUE(StdOutput().Flush);
  EXPECT_EQ(StdOutput().Mode, kWriting);
}

TEST_F(FilesTest, OpenForWritingEmptiesAnExistingFile) {
  WriteFile(Path("TRI.grd"), std::string(1000, 'z'));
  EXPECT_EQ(Escape(Written([](TextFile& f) { WriteStr(f, Bs("new"), 0); })), "new");
}

TEST_F(FilesTest, OpeningAnOpenFileClosesItFirst) {
  std::string path = Path("TRI.ki1");
  TextFile f;
  AssignText(f, Bs(path));
  OpenTextWrite(f);
  WriteStr(f, Bs("17"), 0);
  EndLine(f);
  OpenTextRead(f);  // writes out "17\r\n", closes, opens for reading
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(f.Mode, kReading);
  Fill(f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.Buffer), f.DataEnd), "17\r\n");
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
}

TEST_F(FilesTest, ModeNumbers) {
  WriteFile(Path("in"), "1");
  TextFile never{};  // a module-level record starts Unassigned
  TextFile closed, reading;
  AssignText(closed, Bs(Path("in")));
  AssignText(reading, Bs(Path("in")));
  OpenTextRead(reading);
  ASSERT_EQ(TakeErrorNumber(), 0);
  RecordFile neverRecord{}, closedRecord;
  AssignRecordFile(closedRecord, Bs(Path("in")));
  uint8_t record[4];
  struct Case {
    const char* what;
    std::function<void()> body;
    uint16_t number;
  } cases[] = {
      {"read never named", [&] { OpenTextRead(never); }, 102},
      {"write never named", [&] { OpenTextWrite(never); }, 102},
      {"record never named", [&] { OpenRecordFile(neverRecord, 4); }, 102},
      {"close never named", [&] { CloseText(never); }, 103},
      {"close closed", [&] { CloseText(closed); }, 103},
      {"close record closed", [&] { CloseRecordFile(closedRecord); }, 103},
      {"close record never named", [&] { CloseRecordFile(neverRecord); }, 103},
      {"record read closed", [&] { ReadRecord(closedRecord, record, 4); }, 103},
      {"str closed", [&] { WriteStr(closed, Bs("x"), 0); }, 103},
      {"str never named", [&] { WriteStr(never, Bs("x"), 0); }, 103},
      {"str reading", [&] { WriteStr(reading, Bs("x"), 0); }, 105},
      {"int reading", [&] { WriteInt(reading, 1, 0); }, 105},
      {"int closed", [&] { WriteInt(closed, 1, 0); }, 103},
      {"char closed", [&] { WriteChar(closed, 'x', 0); }, 103},
      {"char reading", [&] { WriteChar(reading, 'x', 0); }, 105},
      // The character write names only Closed as "not open"; anything else
      // that is not Writing, a file never named included, is 105.
      {"char never named", [&] { WriteChar(never, 'x', 0); }, 105},
      {"end line reading", [&] { EndLine(reading); }, 105},
      {"end line closed", [&] { EndLine(closed); }, 103},
  };
  for (const Case& c : cases) {
    c.body();
    EXPECT_EQ(TakeErrorNumber(), c.number) << c.what;
  }
  EXPECT_EQ(never.Mode, kUnassigned);
  EXPECT_EQ(closed.Mode, kClosed);
  EXPECT_EQ(reading.Mode, kReading);
  CloseText(reading);
  EXPECT_EQ(TakeErrorNumber(), 0);
}

TEST_F(FilesTest, IdleRuleStopsEveryMarkedOperationUntilTheNumberIsTaken) {
  std::string outPath = Path("out"), inPath = Path("in");
  WriteFile(inPath, "data");
  TextFile out, in, missing;
  AssignText(out, Bs(outPath));
  OpenTextWrite(out);
  ASSERT_EQ(TakeErrorNumber(), 0);
  AssignText(missing, Bs(Path("missing")));
  OpenTextRead(missing);  // fails with 2, number not taken

  WriteStr(out, Bs("a"), 0);
  WriteInt(out, 1, 0);
  WriteChar(out, 'c', 0);
  EndLine(out);
  CloseText(out);
  EXPECT_EQ(out.Mode, kWriting);
  EXPECT_EQ(out.Position, 0);
  AssignText(in, Bs(inPath));  // naming acts all the same
  EXPECT_EQ(in.Mode, kClosed);
  OpenTextRead(in);
  EXPECT_EQ(in.Mode, kClosed);
  RecordFile record;
  AssignRecordFile(record, Bs(inPath));
  OpenRecordFile(record, 4);
  EXPECT_EQ(record.Mode, kClosed);
  CloseText(missing);  // would be 103, but stays idle

  EXPECT_EQ(TakeErrorNumber(), 2);
  EXPECT_EQ(TakeErrorNumber(), 0);
  WriteStr(out, Bs("b"), 0);
  CloseText(out);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(ReadFile(outPath), "b");
}

TEST_F(FilesTest, EndWriteActsWhileANumberStands) {
  ChildResult r = RunInChild([] {
    WriteStr(StdOutput(), Bs("ab"), 0);
    ErrorNumber = 2;
    EndWrite(StdOutput());
    WriteStr(StdOutput(), Bs("cd"), 0);
    EndWrite(StdOutput());
    EndRun(0);
  });
  EXPECT_EQ(r.output, "ab");
}

TEST_F(FilesTest, RecordsAreReadInTurnAndAShortOneIs100) {
  WriteFile(Path("TRI.st1"), std::string("\x01\x02\x03\x04\x05\x06", 6));
  RecordFile f;
  AssignRecordFile(f, Bs(Path("TRI.st1")));
  OpenRecordFile(f, 4);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(f.Mode, kReadWrite);
  EXPECT_EQ(f.RecordSize, 4);
  uint8_t record[4] = {0, 0, 0, 0};
  ReadRecord(f, record, 4);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(record[3], 4);
  ReadRecord(f, record, 4);
  EXPECT_EQ(TakeErrorNumber(), 100);
  EXPECT_EQ(record[0], 5);
  EXPECT_EQ(record[1], 6);
  ReadRecord(f, record, 4);
  EXPECT_EQ(TakeErrorNumber(), 100);
  CloseRecordFile(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(f.Mode, kClosed);
}

TEST_F(FilesTest, FailedRecordOpenStaysReadWriteAndClosesQuietly) {
  RecordFile f;
  AssignRecordFile(f, Bs(Path("TRI.exe")));
  OpenRecordFile(f, 128);
  EXPECT_EQ(TakeErrorNumber(), 2);
  EXPECT_EQ(f.Mode, kReadWrite);
  CloseRecordFile(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(f.Mode, kClosed);
}

TEST_F(FilesTest, FillTakesOneBufferAtATimeAndKeepsOldBytes) {
  std::string data;
  for (int i = 0; i < 600; i++) data += static_cast<char>('A' + i % 26);
  WriteFile(Path("TRI.be1"), data);
  TextFile f;
  AssignText(f, Bs(Path("TRI.be1")));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(f.Position, 0);
  EXPECT_EQ(f.DataEnd, 0);
  std::string got;
  for (int expected : {256, 256, 88, 0, 0}) {
    f.Position = 17;
    Fill(f);
    EXPECT_EQ(f.DataEnd, expected);
    EXPECT_EQ(f.Position, 0);
    got.append(reinterpret_cast<char*>(f.Buffer), f.DataEnd);
  }
  EXPECT_EQ(TakeErrorNumber(), 0);
  EXPECT_EQ(got, data);
  // The last fill of 88 bytes left the rest of the previous contents.
  EXPECT_EQ(f.Buffer[88], static_cast<uint8_t>(data[256 + 88]));
  CloseText(f);
}

TEST_F(FilesTest, FillSeesWhatTheFileHasAtEachRead) {
  std::string path = Path("TRI.ki1");
  WriteFile(path, "12");
  TextFile f;
  AssignText(f, Bs(path));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 2);
  Fill(f);
  EXPECT_EQ(f.DataEnd, 0);
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "345", 3), 3);
  close(fd);
  Fill(f);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.Buffer), f.DataEnd), "345");
  CloseText(f);
}

// FillAhead says what the next Fill brings only where it is known: before
// every Fill the bytes it names must be exactly those the Fill brings, and
// the bytes it says stand before them the buffer's last. A plain file is
// known except where a read-ahead block is used up; a bounded file never
// beyond its bound; a file read directly, never.
TEST_F(FilesTest, FillAheadNamesExactlyTheNextFillsBytes) {
  std::string data;
  for (int i = 0; i < 70000; i++) data += static_cast<char>('a' + (i * 7) % 26);
  WriteFile(Path("big"), data);
  WriteFile(Path("bounded"), std::string(600, 'x'));
  // Fills until the end of the data; the count of Fills that FillAhead knew.
  auto knownFills = [](TextFile& f, std::string& read) {
    int known = 0;
    for (int fills = 0; fills < 1000; fills++) {
      const uint8_t* bytes = nullptr;
      int32_t before = -1;
      const int32_t n = FillAhead(f, &bytes, &before);
      const std::string ahead = n > 0 ? std::string(reinterpret_cast<const char*>(bytes), n) : "";
      if (n > 0) {
        // The last Fill came from the same block: all of its bytes.
        EXPECT_EQ(before, f.DataEnd) << "fill " << fills;
        EXPECT_EQ(memcmp(bytes - before, f.Buffer + f.DataEnd - before, before), 0);
      }
      Fill(f);
      EXPECT_EQ(TakeErrorNumber(), 0);
      if (n > 0) {
        known++;
        EXPECT_EQ(f.DataEnd, n) << "fill " << fills;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.Buffer), f.DataEnd), ahead);
      }
      read.append(reinterpret_cast<const char*>(f.Buffer), f.DataEnd);
      if (f.DataEnd == 0) return known;
    }
    ADD_FAILURE() << "no end of the data";
    return known;
  };

  TextFile f;
  AssignText(f, Bs(Path("big")));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  std::string read;
  // 274 Fills of data and one at the end; unknown are the first of each of
  // the two blocks of 64 KiB and the one at the end.
  EXPECT_EQ(knownFills(f, read), 274 - 2);
  EXPECT_TRUE(read == data);
  CloseText(f);

  // Bounded at 600 and grown to 1600 meanwhile: 256 and 88 known, then the
  // bound is used up and nothing is known, as nothing is read.
  AssignText(f, Bs(Path("bounded")));
  OpenTextReadGuarded(f, kPlainFile, 600);
  ASSERT_EQ(TakeErrorNumber(), 0);
  Fill(f);
  ASSERT_EQ(f.DataEnd, 256);
  int fd = open(Path("bounded").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, std::string(1000, 'y').data(), 1000), 1000);
  close(fd);
  read.clear();
  EXPECT_EQ(knownFills(f, read), 2);
  EXPECT_EQ(read, std::string(344, 'x'));
  CloseText(f);

  // Every read-ahead block taken by other open files: read directly.
  TextFile others[12];
  for (TextFile& o : others) {
    AssignText(o, Bs(Path("bounded")));
    OpenTextRead(o);
    ASSERT_EQ(TakeErrorNumber(), 0);
  }
  AssignText(f, Bs(Path("big")));
  OpenTextRead(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  read.clear();
  EXPECT_EQ(knownFills(f, read), 0);
  EXPECT_TRUE(read == data);
  CloseText(f);
  for (TextFile& o : others) CloseText(o);
  // Not open for reading: nothing is known.
  const uint8_t* bytes = nullptr;
  int32_t before = 0;
  EXPECT_EQ(FillAhead(f, &bytes, &before), 0);
}

TEST_F(FilesTest, ManyFilesReadInTurnEachGiveTheirOwnBytes) {
  const int kFiles = 12;  // more than the backend's read-ahead blocks
  TextFile files[kFiles];
  for (int i = 0; i < kFiles; i++) {
    std::string name = Path("f" + std::to_string(i));
    WriteFile(name, std::string(300, static_cast<char>('a' + i)) + "!");
    AssignText(files[i], Bs(name));
    OpenTextRead(files[i]);
    ASSERT_EQ(TakeErrorNumber(), 0);
  }
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < kFiles; i++) {
      Fill(files[i]);
      int expected = round == 0 ? 256 : round == 1 ? 45 : 0;
      ASSERT_EQ(files[i].DataEnd, expected) << "file " << i << " round " << round;
      if (expected > 0) {
        EXPECT_EQ(files[i].Buffer[0], 'a' + i);
        if (round == 1) {
          EXPECT_EQ(files[i].Buffer[44], '!');
        }
      }
    }
  }
  for (TextFile& f : files) CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 0);
}

TEST_F(FilesTest, FullDeviceGivesItsNumberAndCloseStillCloses) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TextFile f;
  AssignText(f, Bs("/dev/full"));
  OpenTextWrite(f);
  ASSERT_EQ(TakeErrorNumber(), 0);
  WriteStr(f, Bs("x"), 0);
  EXPECT_EQ(TakeErrorNumber(), 0);
  EndWrite(f);
  EXPECT_EQ(TakeErrorNumber(), 112);  // disk full
  WriteStr(f, Bs("y"), 0);
  CloseText(f);
  EXPECT_EQ(TakeErrorNumber(), 112);
  EXPECT_EQ(f.Mode, kClosed);
}

TEST_F(FilesTest, ShortWriteIs101AndAFileSizeLimitItsOwnNumber) {
  std::string path = Path("TRI.grd");
  ChildResult r = RunInChild([path] {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    TextFile f;
    AssignText(f, Bs(path));
    OpenTextWrite(f);
    WriteStr(f, Bs(std::string(255, 'g')), 0);
    WriteChar(f, 'h', 0);  // the full buffer goes out: only 100 bytes fit
    uint16_t first = TakeErrorNumber();
    WriteStr(f, Bs("more"), 0);
    CloseText(f);  // nothing more fits at all
    uint16_t second = TakeErrorNumber();
    WriteInt(StdOutput(), first, 0);
    WriteChar(StdOutput(), ' ', 0);
    WriteInt(StdOutput(), second, 0);
    EndLine(StdOutput());
    EndRun(0);
  });
  EXPECT_EQ(r.output, "101 223\r\n");
  EXPECT_EQ(SizeOf(path), 100);
}

TEST_F(FilesTest, BrokenPipeIs109AndDoesNotEndTheProcess) {
  ChildResult r = RunInChild([] {
    StartTextFiles();
    int fds[2];
    if (pipe(fds) != 0) EndRun(1);
    close(fds[0]);
    int saved = dup(1);
    dup2(fds[1], 1);
    WriteStr(StdOutput(), Bs("nobody reads this"), 0);
    EndWrite(StdOutput());
    uint16_t number = TakeErrorNumber();
    dup2(saved, 1);
    WriteInt(StdOutput(), number, 0);
    EndLine(StdOutput());
    EndRun(0);
  });
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.output, "109\r\n");
}

TEST(PlatformErrorToNumberTest, Table) {
  struct Case {
    uint32_t code;
    uint16_t number;
  } cases[] = {
      {0, 0},    {2, 2},     {3, 3},     {5, 5},     {18, 18},   {19, 150},  {21, 152},
      {31, 162}, {32, 5},    {33, 33},   {109, 109}, {112, 112}, {144, 144}, {145, 5},
      {146, 146}, {182, 182}, {183, 5},  {184, 184}, {1921, 1921},
      // Beyond 16 bits: never a number that reads as success.
      {65535, 65535}, {65536, 65535}, {0x80070005u, 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformErrorToNumber(c.code), c.number) << c.code;
}

}  // namespace

namespace {

// The standard error takes written lines as the standard output does, and
// the standard input reads as a text file; closing either record leaves the
// process's own handle open for whoever comes next.
TEST(StandardHandlesTest, ErrorIsWrittenAndInputIsReadWithoutClosingEither) {
  std::string dir = MakeTempDir();
  WriteFile(dir + "/in", "first line\r\nsecond");
  ChildResult child = RunInChild([&] {
    int in = open((dir + "/in").c_str(), O_RDONLY);
    int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || err < 0) _exit(3);
    dup2(in, 0);
    dup2(err, 2);
    TextFile input;
    OpenStdInput(input);
    if (input.Mode != kReading) _exit(4);
    Fill(input);
    WriteStr(StdError(), Bs("got "), 0);
    WriteInt(StdError(), input.DataEnd, 0);
    EndLine(StdError());
    CloseText(input);
    CloseText(StdError());
    if (ErrorNumber != 0) _exit(5);
    // Both descriptors are still the process's.
    if (fcntl(0, F_GETFD) < 0 || fcntl(2, F_GETFD) < 0) _exit(6);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.output, "");
  EXPECT_EQ(Escape(ReadFile(dir + "/err")), "got 18\\x0D\\x0A");
  RemoveTree(dir);
}

}  // namespace
