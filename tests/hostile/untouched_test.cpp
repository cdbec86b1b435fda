// The checker writes nothing but the grade file. Every file and directory
// of the judge's and the contestant's directories is recorded before a run
// (contents, size, permissions, modification and change times) and compared
// after it, over runs that end normally, with a fatal error and with files
// missing or broken; only <task>.grd may differ, and no new file of a
// replacement may be left beside it. Every file the checker reads is opened
// for reading only, the time files and the contestant's program included.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "tests/hostile/contest.h"
#include "tests/support/checker_launch.h"

namespace {

struct Entry {
  std::string contents;  // the link target for a symbolic link
  struct stat info;
};

typedef std::map<std::string, Entry> Snapshot;

void Record(const std::string& path, Snapshot& into) {
  Entry e;
  if (lstat(path.c_str(), &e.info) != 0) return;
  if (S_ISLNK(e.info.st_mode)) {
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    e.contents.assign(target, n > 0 ? static_cast<size_t>(n) : 0);
  } else if (S_ISREG(e.info.st_mode)) {
    e.contents = ReadFile(path);
  } else if (S_ISDIR(e.info.st_mode)) {
    DIR* d = opendir(path.c_str());
    if (d != nullptr) {
      while (dirent* de = readdir(d)) {
        std::string name = de->d_name;
        if (name != "." && name != "..") Record(path + "/" + name, into);
      }
      closedir(d);
    }
  }
  into[path] = e;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Every difference between the snapshots other than the grade file, and
// other than the contestant directory's own times, which change when the
// grade file is created in it.
std::string Changes(const Contest& c, const Snapshot& before, const Snapshot& after) {
  std::string grade = c.Work + "/TRI.grd";
  std::string out;
  for (const auto& [path, b] : before) {
    if (path == grade) continue;
    auto it = after.find(path);
    if (it == after.end()) {
      out += "removed " + path + "\n";
      continue;
    }
    const struct stat& x = b.info;
    const struct stat& y = it->second.info;
    if (b.contents != it->second.contents) out += "contents of " + path + "\n";
    if (x.st_size != y.st_size || x.st_mode != y.st_mode || x.st_ino != y.st_ino)
      out += "size, mode or identity of " + path + "\n";
    bool ownTimesMayChange = path == c.Work;
    if (!ownTimesMayChange &&
        (!SameTime(x.st_mtim, y.st_mtim) || !SameTime(x.st_ctim, y.st_ctim)))
      out += "times of " + path + "\n";
  }
  // A grade file that a failed run could not replace is moved aside under a
  // name of its own, which counts as the grade file's.
  auto gradeOrAside = [&](const std::string& path) {
    return path == grade || path.compare(0, grade.size() + 9, grade + ".refused-") == 0;
  };
  for (const auto& [path, a] : after) {
    if (!gradeOrAside(path) && before.find(path) == before.end()) out += "created " + path + "\n";
  }
  return out;
}

struct Scenario {
  const char* name;
  std::function<void(const Contest&)> breakIt;
  int status;  // expected exit status
};

std::string Rm(const Contest& c, const std::string& rel) {
  std::string p = c.Root + "/" + rel;
  unlink(p.c_str());
  return p;
}

const Scenario kScenarios[] = {
    {"all tests sound", [](const Contest&) {}, 0},
    {"wrong and malformed answers",
     [](const Contest& c) {
       WriteFile(c.Work + "/TRI.ki1", "1");
       WriteFile(c.Work + "/TRI.ki2", "3x");
       WriteFile(c.Work + "/TRI.ki3", "");
     },
     0},
    {"an earlier grade file", [](const Contest& c) { WriteFile(c.Work + "/TRI.grd", "old"); }, 0},
    {"over time and failed runs",
     [](const Contest& c) {
       WriteFile(c.Work + "/TRI.st1", TimeBytes(1000, 0));
       WriteFile(c.Work + "/TRI.st2", TimeBytes(1, -1) + "trailing bytes");
     },
     0},
    {"missing time file, output, input and reference output",
     [](const Contest& c) {
       Rm(c, "work/TRI.st1");
       Rm(c, "work/TRI.ki2");
       Rm(c, "judge/TRI.be3");
       Rm(c, "judge/TRI.ki4");
     },
     0},
    {"read-only time file and program",
     [](const Contest& c) {
       chmod((c.Work + "/TRI.st1").c_str(), 0444);
       chmod((c.Work + "/TRI.exe").c_str(), 0444);
     },
     0},
    {"read-only judge directory",
     [](const Contest& c) {
       for (const char* f : {"verseny.dat", "TRI.be1", "TRI.ki1", "TRI.be2", "TRI.ki2"})
         chmod((c.Judge + "/" + f).c_str(), 0444);
       chmod(c.Judge.c_str(), 0555);
     },
     0},
    {"directories in place of files",
     [](const Contest& c) {
       mkdir(Rm(c, "work/TRI.ki1").c_str(), 0755);
       mkdir(Rm(c, "work/TRI.st2").c_str(), 0755);
       mkdir(Rm(c, "judge/TRI.be3").c_str(), 0755);
     },
     0},
    {"missing program", [](const Contest& c) { Rm(c, "work/TRI.exe"); }, 0},
    {"missing catalogue", [](const Contest& c) { Rm(c, "judge/verseny.dat"); }, 1},
    {"malformed test input",
     [](const Contest& c) { WriteFile(c.Judge + "/TRI.be2", "3 1 1 1 x\r\n"); }, 106},
    {"short time file", [](const Contest& c) { WriteFile(c.Work + "/TRI.st2", "abc"); }, 100},
    {"orientation overflow",
     [](const Contest& c) {
       WriteFile(c.Judge + "/TRI.be1",
                 Crlf({"3 0 0 1 2", "-2147483648 -2147483648", "2147483647 -2147483648",
                       "-2147483648 2147483647"}));
     },
     215},
    {"malformed catalogue", [](const Contest& c) { WriteFile(c.Judge + "/verseny.dat", "x"); },
     106},
    {"catalogue with too many tests",
     [](const Contest& c) { WriteFile(c.Judge + "/verseny.dat", Catalogue(21)); }, 201},
    {"grade file that cannot be written",
     [](const Contest& c) {
       WriteFile(c.Work + "/TRI.grd", "old");
       chmod((c.Work + "/TRI.grd").c_str(), 0444);
     },
     5},
};

TEST(InputsUntouched, OnlyTheGradeFileChanges) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    Contest c = MakeContest(4);
    // The checker as a copy too, so that its own file is watched.
    InstallChecker(CheckerUnderTest("KV_CHECKER_EXE", TRIANGLE_CHECKER_PATH), c.Judge,
                   "TRI.exe", false);
    s.breakIt(c);
    // Times are compared to the nanosecond: let any write the checker might
    // make fall on a later clock tick than the fixture's own.
    usleep(20000);
    Snapshot before, after;
    Record(c.Judge, before);
    Record(c.Work, before);
    ChildResult run = Judge(c);
    Record(c.Judge, after);
    Record(c.Work, after);
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, s.status) << Escape(run.output);
    EXPECT_EQ(Changes(c, before, after), "");
    // A run that fails leaves no grade file at all, not even one it could
    // not replace.
    EXPECT_EQ(FileExists(c.Work + "/TRI.grd"), s.status == 0);
    chmod(c.Judge.c_str(), 0755);
    RemoveTree(c.Root);
  }
}

}  // namespace
