// Names planted in the contestant's directory, end to end. The checker runs
// there right after the contestant's program did, so the grade file, the
// outputs, the time files and the program may each be a link to a judge's
// file or to a file elsewhere, a FIFO, a device, a huge sparse file or a
// directory. For every planted name of every class the run must end by
// itself, leave every file of the judge's directory and outside both
// directories as it was, give no point for the planted name, and either end
// with 0 and a grade file that is a plain file holding the true grade, or
// with another status and no grade file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/hostile/contest.h"
#include "tests/support/checker_launch.h"

namespace {

bool IsRoot() { return geteuid() == 0; }

// What a file is, for "unchanged": its bytes (for a regular file), its
// identity, type, permissions and last change of contents. The count of
// links and the change time are left out: replacing a planted hard link
// unlinks a name of the file, which the file system notes on the file.
struct Seen {
  std::string contents;
  ino_t ino;
  mode_t mode;
  off_t size;
  timespec mtime;
};

void Look(const std::string& dir, std::map<std::string, Seen>& into) {
  std::vector<std::string> names;
  ChildResult ls = RunProgram({"ls", "-A", dir}, "/");
  size_t at = 0;
  while (at < ls.output.size()) {
    size_t end = ls.output.find('\n', at);
    names.push_back(ls.output.substr(at, end - at));
    at = end + 1;
  }
  for (const std::string& name : names) {
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    Seen s{S_ISREG(info.st_mode) ? ReadFile(path) : "", info.st_ino, info.st_mode, info.st_size,
           info.st_mtim};
    into[path] = s;
  }
}

std::string Differences(const std::map<std::string, Seen>& before,
                        const std::map<std::string, Seen>& after) {
  std::string out;
  for (const auto& [path, b] : before) {
    auto it = after.find(path);
    if (it == after.end()) {
      out += "removed " + path + "\n";
      continue;
    }
    const Seen& a = it->second;
    if (a.contents != b.contents || a.ino != b.ino || a.mode != b.mode || a.size != b.size ||
        a.mtime.tv_sec != b.mtime.tv_sec || a.mtime.tv_nsec != b.mtime.tv_nsec)
      out += "changed " + path + "\n";
  }
  for (const auto& [path, a] : after)
    if (before.find(path) == before.end()) out += "created " + path + "\n";
  return out;
}

// A second process that holds a FIFO open for reading and writing, so that
// a reader of it finds a writer that never writes and never goes.
struct FifoWriter {
  pid_t pid = -1;
  ~FifoWriter() { Stop(); }
  void Start(const std::string& path) {
    pid = fork();
    if (pid == 0) {
      int fd = open(path.c_str(), O_RDWR);
      (void)fd;
      for (;;) pause();
    }
  }
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

// The classes of planted names.
enum Kind {
  kLinkToJudge,
  kHardLinkToJudge,
  kLinkOutside,
  kHardLinkOutside,
  kFifo,
  kFifoWithWriter,
  kLinkToDevice,
  kDevice,
  kSparse,
  kDirectory,
};

struct KindInfo {
  Kind kind;
  const char* name;
};

const KindInfo kKinds[] = {
    {kLinkToJudge, "symbolic link to a judge's file"},
    {kHardLinkToJudge, "hard link to a judge's file"},
    {kLinkOutside, "symbolic link to a file outside"},
    {kHardLinkOutside, "hard link to a file outside"},
    {kFifo, "FIFO without a writer"},
    {kFifoWithWriter, "FIFO with a writer that stays"},
    {kLinkToDevice, "symbolic link to /dev/zero"},
    {kDevice, "device node"},
    {kSparse, "sparse file of terabytes"},
    {kDirectory, "directory"},
};

// Whether the platform under test can show a class at a name. Under the
// emulator the checker is a Windows program, and the emulator follows
// symbolic links of the file system below it by itself, showing the
// program only the file a link leads to (docs/windows.md): an output or a
// time file that is a symbolic link to a regular file is read there. Where
// a link is replaced (the grade file) or may be followed (the program), or
// leads to no disk file, the rows hold under the emulator too.
bool Shown(Kind kind, const std::string& target) {
  if (kind == kDevice && !IsRoot()) return false;
  if (!UnderWrapper()) return true;
  bool readThroughLink = target == "TRI.ki1" || target == "TRI.st1";
  return !(readThroughLink && (kind == kLinkToJudge || kind == kLinkOutside));
}

// One contestant-side name and what the planted classes lead to there.
struct Target {
  const char* what;
  const char* name;            // in the contestant's directory
  const char* judgeFile;       // what its links to the judge's directory lead to
  const char* outsideBytes;    // the file outside that its other links lead to
};

// The grade file of a run, from the results, verdicts and times of its two
// tests.
std::string GradeOf(int r1, int r2, const std::string& v1, const std::string& v2, int t1,
                    int t2) {
  return OneItemGrades({{r1, v1, t1}, {r2, v2, t2}});
}

const std::string kTrueGrade = GradeOf(1, 1, kHelyes, kHelyes, 1, 1);

struct Expected {
  int status;
  std::string console;
  std::string grade;  // when status is 0; otherwise what stands at TRI.grd
};

Expected ExpectedFor(const std::string& target, Kind kind) {
  bool linkToFile = kind == kLinkToJudge || kind == kHardLinkToJudge || kind == kLinkOutside ||
                    kind == kHardLinkOutside;
  if (target == "TRI.grd") {
    // Replaced as a name, whatever it is; a directory cannot be, and the
    // failed run moves it aside (natively; under the emulator a rename by
    // name could take what a link leads to along, and it stays).
    if (kind == kDirectory) return {5, "", UnderWrapper() ? "<directory>" : "<absent>"};
    // The emulator renames nothing over a FIFO or a device: the run fails
    // with the platform's "invalid parameter" and leaves the name as it is.
    bool noDiskFile = kind == kFifo || kind == kFifoWithWriter || kind == kLinkToDevice ||
                      kind == kDevice;
    if (UnderWrapper() && noDiskFile) return {87, "", "<not a regular file>"};
    return {0, "", kTrueGrade};
  }
  if (target == "TRI.ki1") {
    // Treated as missing; a plain file too large is not read.
    if (kind == kSparse) return {0, "", GradeOf(0, 1, kTooLarge, kHelyes, 1, 1)};
    return {0, "", GradeOf(0, 1, kNoOutput, kHelyes, 1, 1)};
  }
  if (target == "TRI.st1") {
    // A sparse time file is a plain file of zeros: ticks 0, status 0.
    if (kind == kSparse) return {0, "", GradeOf(1, 1, kHelyes, kHelyes, 0, 1)};
    return {0, kTimeConsole, GradeOf(0, 1, kNoTimeFile, kHelyes, -1, 1)};
  }
  // The program: a link is accepted where it ends in a regular file.
  if (linkToFile || kind == kSparse) return {0, "", kTrueGrade};
  return {0, "", GradeOf(0, 0, kNoProgram, "", -1, -1)};
}

const Target kTargets[] = {
    {"grade file", "TRI.grd", "verseny.dat", "another contestant's grades\r\n"},
    {"output", "TRI.ki1", "TRI.ki1", "3\r\n"},
    {"time file", "TRI.st1", "TRI.be1", nullptr},
    {"program", "TRI.exe", "verseny.dat", "another program"},
};

// Plants `kind` at `path`; false when this machine cannot make it.
bool Plant(Kind kind, const std::string& path, const std::string& judgeFile,
           const std::string& outside, FifoWriter& writer) {
  unlink(path.c_str());
  switch (kind) {
    case kLinkToJudge: return symlink(judgeFile.c_str(), path.c_str()) == 0;
    case kHardLinkToJudge: return link(judgeFile.c_str(), path.c_str()) == 0;
    case kLinkOutside: return symlink(outside.c_str(), path.c_str()) == 0;
    case kHardLinkOutside: return link(outside.c_str(), path.c_str()) == 0;
    case kFifo: return mkfifo(path.c_str(), 0666) == 0;
    case kFifoWithWriter:
      if (mkfifo(path.c_str(), 0666) != 0) return false;
      writer.Start(path);
      return true;
    case kLinkToDevice: return symlink("/dev/zero", path.c_str()) == 0;
    case kDevice: return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    case kSparse: {
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) return false;
      // The largest file the file system takes: 16 TiB, or half of it.
      off_t end = static_cast<off_t>((uint64_t{16} << 40) - (uint64_t{1} << 20));
      bool ok = pwrite(fd, "3", 1, end) == 1 || pwrite(fd, "3", 1, end / 2) == 1;
      close(fd);
      return ok;
    }
    case kDirectory: return mkdir(path.c_str(), 0755) == 0;
  }
  return false;
}

// The grade file after a run: absent, or a plain file (not a link, one
// name) whose bytes are given.
std::string GradeFileState(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "<absent>";
  if (S_ISDIR(info.st_mode)) return "<directory>";
  if (!S_ISREG(info.st_mode)) return "<not a regular file>";
  if (info.st_nlink != 1) return "<a file of several names>";
  return ReadFile(path);
}

// Every name in the directory `dir`, in `ls -A`'s order.
std::vector<std::string> NamesIn(const std::string& dir) {
  ChildResult ls = RunProgram({"ls", "-A", dir}, "/");
  std::vector<std::string> names;
  size_t at = 0;
  while (at < ls.output.size()) {
    size_t end = ls.output.find('\n', at);
    names.push_back(ls.output.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// Names the checker may have left beside the grade file.
std::string Leftovers(const std::string& work) {
  std::string out;
  for (const std::string& name : NamesIn(work))
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) out += name + " ";
  return out;
}

TEST(PlantedNames, EveryClassAtEveryContestantSideName) {
  for (const Target& target : kTargets) {
    for (const KindInfo& k : kKinds) {
      if (!Shown(k.kind, target.name)) continue;
      SCOPED_TRACE(std::string(target.what) + ": " + k.name);
      Contest c = MakeContest(2);
      std::string outsideDir = c.Root + "/outside";
      ASSERT_EQ(mkdir(outsideDir.c_str(), 0755), 0);
      std::string outside = outsideDir + "/file";
      WriteFile(outside, target.outsideBytes != nullptr ? target.outsideBytes : TimeBytes(1, 0));
      FifoWriter writer;
      std::string planted = c.Work + "/" + target.name;
      ASSERT_TRUE(Plant(k.kind, planted, c.Judge + "/" + target.judgeFile, outside, writer));
      std::map<std::string, Seen> before, after;
      Look(c.Judge, before);
      Look(outsideDir, before);

      WatchedRun w = JudgeWatched(c);
      writer.Stop();
      Look(c.Judge, after);
      Look(outsideDir, after);

      Expected e = ExpectedFor(target.name, k.kind);
      EXPECT_FALSE(w.Hung) << "the run did not end by itself";
      EXPECT_TRUE(w.Run.exited);
      EXPECT_EQ(w.Run.status, e.status) << Escape(w.Run.output);
      EXPECT_EQ(Differences(before, after), "");
      EXPECT_EQ(Leftovers(c.Work), "");
      std::string grade = GradeFileState(c.Work + "/TRI.grd");
      if (w.Run.status == 0) {
        EXPECT_EQ(Escape(w.Run.output), Escape(e.console));
        EXPECT_EQ(Escape(grade), Escape(e.grade));
      } else {
        // No grade file; a directory of its name is left, as nothing may
        // be written there.
        EXPECT_EQ(grade, e.grade);
      }
      RemoveTree(c.Root);
    }
  }
}

// The names beside the grade file that a failed run moved aside, one per
// line.
std::string MovedAside(const std::string& work) {
  std::string out;
  for (const std::string& name : NamesIn(work))
    if (name.compare(0, 16, "TRI.grd.refused-") == 0) out += name + "\n";
  return out;
}

// A read-only grade file that is a hard link to a judge's file: the run
// cannot write its grade and ends with 5, as for any read-only grade file,
// and clears the name as it ends, the judge's file as it was: natively the
// name is moved aside and keeps leading to it; under the emulator, which
// lets a privileged user replace a read-only file, it is replaced by a file
// of the checker's own that is then removed.
TEST(PlantedNames, ReadOnlyHardLinkToAJudgeFileAsTheGradeFile) {
  Contest c = MakeContest(2);
  std::string judgeFile = c.Judge + "/verseny.dat";
  ASSERT_EQ(chmod(judgeFile.c_str(), 0444), 0);
  ASSERT_EQ(link(judgeFile.c_str(), (c.Work + "/TRI.grd").c_str()), 0);
  std::string catalogue = ReadFile(judgeFile);
  WatchedRun w = JudgeWatched(c);
  EXPECT_FALSE(w.Hung);
  EXPECT_EQ(w.Run.status, 5) << Escape(w.Run.output);
  EXPECT_EQ(w.Run.output.substr(0, 18), "Runtime error 5 at");
  EXPECT_EQ(ReadFile(judgeFile), catalogue);
  EXPECT_EQ(GradeFileState(c.Work + "/TRI.grd"), "<absent>");
  std::string aside = MovedAside(c.Work);
  if (!UnderWrapper()) {
    ASSERT_NE(aside, "");
    EXPECT_EQ(ReadFile(c.Work + "/" + aside.substr(0, aside.size() - 1)), catalogue);
  }
  EXPECT_EQ(Leftovers(c.Work), "");
  chmod(judgeFile.c_str(), 0644);
  RemoveTree(c.Root);
}

// A background process of the contestant's that holds a shared lock on a
// file, as `flock -s` does, until it is stopped.
struct LockHolder {
  pid_t pid = -1;
  ~LockHolder() { Stop(); }
  bool Start(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      int fd = open(path.c_str(), O_RDONLY);
      char ok = fd >= 0 && flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char ok = 'n';
    bool started = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
    return started;
  }
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
};

// A full-marks grade file planted by the contestant where the checker
// cannot replace it: read-only (a run's program can leave it so), or held
// by a background process's lock. The run ends with fatal 5, its report as
// for any grade file that cannot be written, and no grade stands at
// TRI.grd afterwards: the scorer finds none and says so, and the planted
// bytes are kept aside under a name that says what they are.
TEST(PlantedNames, APlantedGradeTheCheckerCannotReplaceIsNeverScored) {
  const std::string fullMarks = GradeOf(1, 1, kHelyes, kHelyes, 1, 1);
  struct Case {
    const char* what;
    bool readOnly;
    bool locked;
  } cases[] = {
      {"read-only", true, false},
      {"held by another's lock", false, true},
      {"read-only and held", true, true},
  };
  for (const Case& k : cases) {
    // The emulator's checker does not see a Linux process's lock.
    if (k.locked && !k.readOnly && UnderWrapper()) continue;
    SCOPED_TRACE(k.what);
    Contest c = MakeContest(2);
    // The contestant's answer to test 2 is wrong: the true grade is 1 of 2.
    WriteFile(c.Work + "/TRI.ki2", "1\r\n");
    std::string grade = c.Work + "/TRI.grd";
    WriteFile(grade, fullMarks);
    if (k.readOnly) {
      ASSERT_EQ(chmod(grade.c_str(), 0444), 0);
    }
    LockHolder holder;
    if (k.locked) {
      ASSERT_TRUE(holder.Start(grade));
    }
    WatchedRun w = JudgeWatched(c);
    holder.Stop();
    EXPECT_FALSE(w.Hung);
    EXPECT_EQ(w.Run.status, 5) << Escape(w.Run.output);
    // The report of a grade file that cannot be written, and nothing else.
    EXPECT_EQ(w.Run.output.substr(0, 19), "Runtime error 5 at ");
    EXPECT_EQ(w.Run.output.find("Kvalor"), std::string::npos) << Escape(w.Run.output);
    EXPECT_EQ(GradeFileState(grade), "<absent>");
    EXPECT_EQ(Leftovers(c.Work), "");
    std::string aside = MovedAside(c.Work);
    if (!aside.empty()) {
      EXPECT_EQ(aside.find('\n'), aside.size() - 1) << aside;
      EXPECT_EQ(ReadFile(c.Work + "/" + aside.substr(0, aside.size() - 1)), fullMarks);
    } else {
      EXPECT_TRUE(UnderWrapper()) << "natively the planted file is moved aside";
    }
    // The scorer: no grade file, no total.
    ChildResult score = RunProgram({KVSCORE_PATH, c.Judge + "/verseny.dat", c.Work}, "/");
    EXPECT_NE(score.status, 0) << Escape(score.output);
    EXPECT_EQ(score.output.find("HELYES"), std::string::npos) << Escape(score.output);
    EXPECT_NE(score.output.find("missing"), std::string::npos) << Escape(score.output);
    RemoveTree(c.Root);
  }
}

// A run that ends in an error leaves no grade file: neither an earlier one
// nor a planted link, which goes as a name while what it leads to stays.
TEST(PlantedNames, AFailedRunLeavesNoGradeFile) {
  struct Failure {
    const char* name;
    std::function<void(const Contest&)> breakIt;
    int status;
  };
  const Failure failures[] = {
      {"malformed test input",
       [](const Contest& c) { WriteFile(c.Judge + "/TRI.be2", "3 1 1 1 x\r\n"); }, 106},
      {"short time file", [](const Contest& c) { WriteFile(c.Work + "/TRI.st2", "abc"); }, 100},
      {"malformed catalogue", [](const Contest& c) { WriteFile(c.Judge + "/verseny.dat", "x"); },
       106},
      {"missing catalogue", [](const Contest& c) { unlink((c.Judge + "/verseny.dat").c_str()); },
       1},
  };
  for (const Failure& f : failures) {
    for (bool asLink : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (asLink ? ", grade file a link" : ", earlier grades"));
      Contest c = MakeContest(2);
      std::string precious = c.Root + "/precious";
      WriteFile(precious, "kept");
      if (asLink) {
        ASSERT_EQ(symlink(precious.c_str(), (c.Work + "/TRI.grd").c_str()), 0);
      } else {
        WriteFile(c.Work + "/TRI.grd", kTrueGrade);
      }
      f.breakIt(c);
      WatchedRun w = JudgeWatched(c);
      EXPECT_FALSE(w.Hung);
      EXPECT_EQ(w.Run.status, f.status) << Escape(w.Run.output);
      EXPECT_EQ(GradeFileState(c.Work + "/TRI.grd"), "<absent>");
      EXPECT_EQ(ReadFile(precious), "kept");
      RemoveTree(c.Root);
    }
  }
}


// --- The checker's own path -------------------------------------------------

// A contest of one test with the checker installed as <name>.exe in a judge
// directory whose path, with its trailing separator, is `dirLength` bytes.
struct OwnPathContest {
  std::string root, judge, work, name;
};

OwnPathContest LayOut(size_t dirLength, size_t nameLength) {
  OwnPathContest c;
  // The shortest lengths of the table must be reachable wherever the tests
  // run: the root is a short temporary directory of its own, not one under
  // $TMPDIR, which may itself be longer than them.
  char pattern[] = "/tmp/kvp.XXXXXX";
  c.root = mkdtemp(pattern) != nullptr ? pattern : "";
  c.judge = c.root;
  while (c.judge.size() + 1 < dirLength) {
    size_t room = dirLength - 1 - c.judge.size() - 1;
    c.judge += "/" + std::string(room < 100 ? room : 100, 'd');
    mkdir(c.judge.c_str(), 0755);
  }
  c.work = c.root + "/work";
  mkdir(c.work.c_str(), 0755);
  c.name = std::string(nameLength, 'T');
  WriteFile(c.judge + "/verseny.dat", Crlf({"1", c.name, "1.0", "1", "1", "1"}));
  WriteFile(c.judge + "/" + c.name + ".be1", SmallTest());
  WriteFile(c.judge + "/" + c.name + ".ki1", "3\r\n");
  WriteFile(c.work + "/" + c.name + ".exe", "contestant program");
  WriteFile(c.work + "/" + c.name + ".ki1", "3\r\n");
  WriteFile(c.work + "/" + c.name + ".st1", TimeBytes(1, 0));
  InstallChecker(CheckerUnderTest("KV_CHECKER_EXE", TRIANGLE_CHECKER_PATH), c.judge,
                 c.name + ".exe");
  return c;
}

const std::string kPathTooLong =
    "Kvalor error: The checker's path is too long (at most 244 bytes of directory, 254 in "
    "all)\r\n";
const std::string kOwnFileUnknown =
    "Kvalor error: The checker cannot tell its own file; start it by its path\r\n";

// Every name built from the checker's path fits in 255 bytes, or the run is
// refused before it reads or writes anything: never a cut name that makes
// "does not exist" of a file that exists, or a task name cut short.
TEST(OwnPath, APathThatDoesNotFitIsRefusedNotCut) {
  struct Case {
    size_t dirLength, nameLength;
    bool fits;
  } cases[] = {
      {244, 3, true},     // the catalogue's path: exactly 255 bytes
      {245, 3, false},    // one more
      {40, 210, true},    // the path 254 bytes, its test files 255
      {40, 211, false},   // one more
      {300, 3, false},    // beyond what the layer holds at all
  };
  // The emulator shows the program a path with a drive in front ("Z:"):
  // the directories are made that much shorter, so that the checker sees
  // the lengths of the table.
  size_t drive = UnderWrapper() ? 2 : 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.dirLength) + " + " + std::to_string(k.nameLength));
    OwnPathContest c = LayOut(k.dirLength - drive, k.nameLength);
    ASSERT_EQ(c.judge.size() + 1 + drive, k.dirLength);
    ChildResult run = RunInstalledChecker(c.judge, c.name + ".exe", c.work);
    EXPECT_TRUE(run.exited);
    std::string grades = c.work + "/" + c.name + ".grd";
    if (k.fits) {
      EXPECT_EQ(run.status, 0) << Escape(run.output);
      EXPECT_EQ(Escape(run.output), "");
      EXPECT_EQ(Escape(ReadFile(grades)), Escape(Crlf({"  1", " 1.1 HELYES", "1 "})));
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(Escape(run.output), Escape(kPathTooLong));
      EXPECT_FALSE(FileExists(grades));
    }
    RemoveTree(c.root);
  }
}

// Runs the checker of `c` from its directory of work with argv[0] `argv0`,
// PATH without the judge's directory: by its path, or by a descriptor of
// it (fexecve), which leaves the program no name the kernel ran.
ChildResult StartedAs(const Contest& c, const std::string& argv0, bool byDescriptor) {
  return RunInChild([&] {
    if (chdir(c.Work.c_str()) != 0) _exit(126);
    setenv("PATH", "/usr/bin:/bin", 1);
    std::string path = c.Judge + "/TRI.exe";
    char* argv[] = {const_cast<char*>(argv0.c_str()), nullptr};
    if (byDescriptor) {
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      fexecve(fd, argv, environ);
    } else {
      execv(path.c_str(), argv);
    }
    _exit(127);
  });
}

// Started by a bare name that is not on PATH, the checker finds its own
// file all the same, and never takes the current directory, the
// contestant's, for the judge's: a catalogue and tests planted there are
// not used. Where no name leads to the running file, the run is refused.
TEST(OwnPath, ABareNameIsNeverTakenForTheCurrentDirectory) {
  if (UnderWrapper()) GTEST_SKIP() << "the Windows program path comes from the platform";
  Contest c = MakeContest(2);
  // A planted catalogue of one test with a limit of 9 seconds; the judge's
  // has two tests and a limit of 1 second, which test 1's time goes over.
  WriteFile(c.Work + "/verseny.dat", Crlf({"1", "TRI", "9.0", "1", "1", "1"}));
  WriteFile(c.Work + "/TRI.be1", SmallTest());
  WriteFile(c.Work + "/TRI.st1", TimeBytes(100, 0));
  ChildResult run = StartedAs(c, "TRI.exe", false);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0) << Escape(run.output);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")),
            Escape(GradeOf(0, 1, kOverTime, kHelyes, 100, 1)));

  unlink((c.Work + "/TRI.grd").c_str());
  run = StartedAs(c, "TRI.exe", true);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Escape(run.output), Escape(kOwnFileUnknown));
  EXPECT_FALSE(FileExists(c.Work + "/TRI.grd"));
  RemoveTree(c.Root);
}

// A link named TASK.exe to the checker names the task TASK.
TEST(OwnPath, ALinkToTheCheckerNamesTheTask) {
  if (UnderWrapper()) GTEST_SKIP() << "installed as a copy under the emulator";
  Contest c = MakeContest(1);
  struct stat info;
  ASSERT_EQ(lstat((c.Judge + "/TRI.exe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ChildResult run = StartedAs(c, c.Judge + "/TRI.exe", false);
  EXPECT_EQ(run.status, 0) << Escape(run.output);
  EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(Crlf({"  1", " 1.1 HELYES", "1 "})));
  RemoveTree(c.Root);
}

}  // namespace
