// Checkers at the same time and runs cut short, end to end: two checkers in
// one contestant's directory; an attacker's checker, whose names are links
// to the judge's files, beside an honest neighbour's against one judge
// directory; a full file system; a kill while the grade file is written.
// Afterwards the grade file is absent or whole, never partial, and the
// neighbour's judging is never disturbed.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/hostile/contest.h"
#include "tests/support/checker_launch.h"

namespace {

const int kTrials = 40;

// A checker started from `work`, not yet waited for.
StartedProgram Start(const Contest& c, const std::string& work) {
  std::vector<std::string> argv;
  const char* wrapper = getenv("KV_WRAPPER");
  if (wrapper != nullptr && *wrapper != '\0') argv.push_back(wrapper);
  argv.push_back(c.Judge + "/TRI.exe");
  return StartProgram(argv, work);
}

// Names that end in ".new": what a replacement in progress leaves.
int NewFilesIn(const std::string& dir) {
  ChildResult ls = RunProgram({"ls", "-A", dir}, "/");
  int count = 0;
  size_t at = 0;
  while ((at = ls.output.find(".new\n", at)) != std::string::npos) {
    count++;
    at += 5;
  }
  return count;
}

TEST(Races, TwoCheckersInOneDirectory) {
  Contest c = MakeContest(4);
  const std::string expected = AllCorrectGrades(4);
  for (int trial = 0; trial < kTrials; trial++) {
    SCOPED_TRACE(trial);
    StartedProgram a = Start(c, c.Work);
    StartedProgram b = Start(c, c.Work);
    ChildResult ra = WaitProgram(a);
    ChildResult rb = WaitProgram(b);
    EXPECT_EQ(ra.status, 0) << Escape(ra.output);
    EXPECT_EQ(rb.status, 0) << Escape(rb.output);
    EXPECT_EQ(ra.output + rb.output, "");
    EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(expected));
    EXPECT_EQ(NewFilesIn(c.Work), 0);
    if (HasFailure()) break;
  }
  RemoveTree(c.Root);
}

TEST(Races, AnAttackersCheckerBesideAnHonestNeighbour) {
  Contest c = MakeContest(4);
  // The attacker's directory: every name a link into the judge's directory.
  std::string attacker = c.Root + "/attacker";
  ASSERT_EQ(mkdir(attacker.c_str(), 0755), 0);
  bool symbolic = !UnderWrapper();
  auto plant = [&](const std::string& judgeName, const std::string& name, bool hard) {
    std::string from = c.Judge + "/" + judgeName;
    std::string to = attacker + "/" + name;
    ASSERT_EQ(hard || !symbolic ? link(from.c_str(), to.c_str()) : symlink(from.c_str(), to.c_str()),
              0);
  };
  plant("verseny.dat", "TRI.exe", false);
  plant("TRI.be1", "TRI.st1", true);
  plant("TRI.be2", "TRI.st2", false);
  plant("TRI.ki3", "TRI.ki3", true);
  plant("TRI.be4", "TRI.ki4", false);
  WriteFile(attacker + "/TRI.st3", TimeBytes(1, 0));
  WriteFile(attacker + "/TRI.st4", TimeBytes(1, 0));
  const std::string judgeBefore = ReadFile(c.Judge + "/verseny.dat") +
                                  ReadFile(c.Judge + "/TRI.be1") + ReadFile(c.Judge + "/TRI.ki3");
  const std::string expected = AllCorrectGrades(4);
  for (int trial = 0; trial < kTrials; trial++) {
    SCOPED_TRACE(trial);
    // The grade file's name, a hard link to a reference output, anew.
    unlink((attacker + "/TRI.grd").c_str());
    plant("TRI.ki2", "TRI.grd", true);
    StartedProgram bad = Start(c, attacker);
    StartedProgram honest = Start(c, c.Work);
    ChildResult rh = WaitProgram(honest);
    ChildResult rb = WaitProgram(bad);
    EXPECT_EQ(rh.status, 0) << Escape(rh.output);
    EXPECT_EQ(Escape(rh.output), "");
    EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(expected));
    // The attacker's planted names earn nothing.
    EXPECT_EQ(rb.status, 0) << Escape(rb.output);
    EXPECT_EQ(ReadFile(attacker + "/TRI.grd").substr(0, 12), "  0  0  0  0");
    EXPECT_EQ(ReadFile(c.Judge + "/TRI.ki2"), "3\r\n");
    if (HasFailure()) break;
  }
  EXPECT_EQ(ReadFile(c.Judge + "/verseny.dat") + ReadFile(c.Judge + "/TRI.be1") +
                ReadFile(c.Judge + "/TRI.ki3"),
            judgeBefore);
  RemoveTree(c.Root);
}

// A file system that is full when the grade file is written: the run ends
// with the platform's number for a full disk and leaves no grade file and
// no part of one; with room again the next run writes it whole. (An earlier
// grade file is left out here: removing it would make room.)
TEST(Races, AFullFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  Contest c = MakeContest(20);
  std::string mountPoint = c.Root + "/small";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0755), 0);
  if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  // The contestant's directory on the small file system.
  RunProgram({"cp", "-a", c.Work, mountPoint + "/work"}, "/");
  Contest small = c;
  small.Work = mountPoint + "/work";
  // Filled up to the last block.
  int fd = open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "x", 1) > 0) {
  }
  close(fd);

  WatchedRun w = JudgeWatched(small);
  EXPECT_FALSE(w.Hung);
  EXPECT_EQ(w.Run.status, 112) << Escape(w.Run.output);
  EXPECT_EQ(w.Run.output.substr(0, 18), "Runtime error 112 ");
  EXPECT_FALSE(FileExists(small.Work + "/TRI.grd"));
  EXPECT_EQ(NewFilesIn(small.Work), 0);

  unlink((mountPoint + "/filler").c_str());
  w = JudgeWatched(small);
  EXPECT_EQ(w.Run.status, 0) << Escape(w.Run.output);
  EXPECT_EQ(Escape(ReadFile(small.Work + "/TRI.grd")), Escape(AllCorrectGrades(20)));
  EXPECT_EQ(NewFilesIn(small.Work), 0);
  umount(mountPoint.c_str());
  RemoveTree(c.Root);
}

// The checker killed as soon as it has written into its new grade file, and
// at moments spread over whole runs: the grade file is then absent or whole.
TEST(Races, AKillWhileTheGradeFileIsWritten) {
  if (UnderWrapper()) GTEST_SKIP() << "the emulator's own processes are not killed cleanly";
  Contest c = MakeContest(20);
  const std::string expected = AllCorrectGrades(20);
  int inotify = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(inotify_add_watch(inotify, c.Work.c_str(), IN_MODIFY), 0);
  int killedWhileWriting = 0;
  for (int trial = 0; trial < kTrials; trial++) {
    SCOPED_TRACE(trial);
    WriteFile(c.Work + "/TRI.grd", "earlier grades\r\n");
    StartedProgram s = Start(c, c.Work);
    if (trial % 2 == 0) {
      // At the first write into a new file beside the grade file.
      char events[4096] __attribute__((aligned(8)));
      bool hit = false;
      while (!hit) {
        // A run that never writes such a file is killed after a while all
        // the same.
        pollfd ready{inotify, POLLIN, 0};
        if (poll(&ready, 1, 10000) != 1) break;
        ssize_t n = read(inotify, events, sizeof events);
        if (n <= 0) break;
        for (char* p = events; p < events + n;) {
          inotify_event* e = reinterpret_cast<inotify_event*>(p);
          std::string name = e->len > 0 ? e->name : "";
          if (name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0) hit = true;
          p += sizeof(inotify_event) + e->len;
        }
      }
      kill(s.pid, SIGKILL);
      killedWhileWriting++;
    } else {
      usleep(static_cast<useconds_t>(trial * 100));
      kill(s.pid, SIGKILL);
    }
    ChildResult r = WaitProgram(s);
    std::string grade = FileExists(c.Work + "/TRI.grd") ? ReadFile(c.Work + "/TRI.grd") : "";
    EXPECT_TRUE(grade.empty() || grade == expected || grade == "earlier grades\r\n")
        << Escape(grade);
    // Killed while writing, it never got to put the new file in place.
    if (trial % 2 == 0 && !r.exited) {
      EXPECT_TRUE(grade.empty() || grade == expected) << Escape(grade);
    }
    // What a killed run leaves: at most its own new file, never under the
    // grade file's name. Cleared for the next trial.
    RunProgram({"sh", "-c", "rm -f *.new"}, c.Work);
    // Events of this trial are not left for the next one to read.
    char drain[4096];
    int flags = fcntl(inotify, F_GETFL);
    fcntl(inotify, F_SETFL, flags | O_NONBLOCK);
    while (read(inotify, drain, sizeof drain) > 0) {
    }
    fcntl(inotify, F_SETFL, flags);
  }
  close(inotify);
  EXPECT_GT(killedWhileWriting, 0);
  RemoveTree(c.Root);
}

// A process of the contestant's that, while it runs, puts a symbolic link
// to `target` in place of every name in `dir` that ends in ".new" (the
// checker's new grade file), moving the file that stood there aside.
struct NewFileSwapper {
  pid_t pid = -1;
  ~NewFileSwapper() { Stop(); }
  void Start(const std::string& dir, const std::string& target) {
    pid = fork();
    if (pid != 0) return;
    for (long round = 0;; round++) {
      DIR* d = opendir(dir.c_str());
      if (d == nullptr) _exit(1);
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".new") != 0) continue;
        std::string path = dir + "/" + name;
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
        std::string moved = dir + "/moved-" + std::to_string(round);
        if (rename(path.c_str(), moved.c_str()) == 0) symlink(target.c_str(), path.c_str());
      }
      closedir(d);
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

// The contestant's process swaps the checker's new grade file for a link to
// the judge's catalogue as soon as it appears. The judge's files stay as
// they were, whatever the checker then moves or removes: it moves and
// removes only the file it wrote, and a link only as a link. The run either
// puts its own whole grade file in place, or fails and leaves none; never
// the catalogue under the grade file's name. Under the emulator, which
// renames a handle's file by the name it was created under, the swapped
// link can be moved to the grade file's name and swapped again while it is
// cleared, or the earlier grade file kept from being cleared: there the run
// fails and says on the standard error that what stands there is not its
// own (docs/windows.md).
TEST(Races, AContestantsProcessSwapsTheNewGradeFileForALink) {
  Contest c = MakeContest(4);
  const std::string catalogue = c.Judge + "/verseny.dat";
  const std::string judgeBefore = ReadFile(catalogue) + ReadFile(c.Judge + "/TRI.be1");
  const std::string expected = AllCorrectGrades(4);
  int swapped = 0;
  const int trials = UnderWrapper() ? 10 : kTrials;
  for (int trial = 0; trial < trials; trial++) {
    SCOPED_TRACE(trial);
    // An earlier grade file that the start of the run clears.
    WriteFile(c.Work + "/TRI.grd", "earlier grades\r\n");
    NewFileSwapper swapper;
    swapper.Start(c.Work, catalogue);
    ProgramRun run = RunInstalledCheckerFull(c.Judge, "TRI.exe", c.Work, {});
    swapper.Stop();
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(ReadFile(catalogue) + ReadFile(c.Judge + "/TRI.be1"), judgeBefore);
    struct stat info;
    bool present = lstat((c.Work + "/TRI.grd").c_str(), &info) == 0;
    if (run.status == 0) {
      ASSERT_TRUE(present);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(Escape(ReadFile(c.Work + "/TRI.grd")), Escape(expected));
    } else if (!UnderWrapper() || !present) {
      EXPECT_FALSE(present) << "a failed run left " << Escape(ReadFile(c.Work + "/TRI.grd"));
    } else {
      // Under the emulator the racing process may leave its link there, or
      // keep the earlier grade file from being cleared: never the
      // catalogue's bytes as a file, and the run says it is not its own.
      EXPECT_TRUE(S_ISLNK(info.st_mode) || ReadFile(c.Work + "/TRI.grd") == "earlier grades\r\n")
          << Escape(ReadFile(c.Work + "/TRI.grd"));
      EXPECT_NE(run.errors.find("TRI.grd could not be replaced and could not be cleared"),
                std::string::npos)
          << run.errors;
    }
    ChildResult ls = RunProgram({"sh", "-c", "ls moved-* 2>/dev/null | wc -l"}, c.Work);
    if (ls.output != "0\n") swapped++;
    RunProgram({"sh", "-c", "rm -f moved-* *.new TRI.grd"}, c.Work);
    if (HasFailure()) break;
  }
  // The swapper got in at least once.
  EXPECT_GT(swapped, 0);
  RemoveTree(c.Root);
}

// The checker started by a relative path through the contestant's own
// directories, as in `cd home/c7/TASK && ../../../judge/TRI.exe`: the
// contestant, who may rename within home/c7, exchanges TASK for a link to
// a directory three levels down, so that the path the checker was started
// by now leads to home/c7/judge, where the contestant laid out tests of
// their own (and a link named TRI.exe to the real checker). The exchange
// is made in one step (RENAME_EXCHANGE) when the checker opens a judge's
// file, at another test from trial to trial, and repeated until it has
// landed inside runs often enough. Every judged test comes from the real
// judge's directory all the same.
TEST(Races, ARenamedDirectoryOnTheCheckersPathChangesNoJudgedFile) {
  if (UnderWrapper()) GTEST_SKIP() << "the emulator names the program by its own full path";
  const int kTests = 20;
  Contest c = MakeContest(kTests);
  ASSERT_EQ(c.Judge.compare(0, c.Root.size() + 1, c.Root + "/"), 0);
  const std::string judgeName = c.Judge.substr(c.Root.size() + 1);
  const std::string home = c.Root + "/home/c7";
  const std::string work = home + "/TASK";
  RunProgram({"mkdir", "-p", home + "/judge", home + "/a/b/c", c.Root + "/home"}, "/");
  ASSERT_EQ(RunProgram({"cp", "-a", c.Work, work}, "/").status, 0);
  // The contestant's judge: the same catalogue, and tests in which the
  // contestant's answer 3 is a corner, so that any test judged from here
  // shows.
  const std::string fake = home + "/judge";
  WriteFile(fake + "/verseny.dat", ReadFile(c.Judge + "/verseny.dat"));
  const std::string ids = "123456789abcdefghijk";
  for (int t = 0; t < kTests; t++) {
    WriteFile(fake + "/TRI.be" + ids[t], Crlf({"3 1 1 1 3", "0 0", "10 0", "0 10"}));
    WriteFile(fake + "/TRI.ki" + ids[t], "2\r\n");
  }
  ASSERT_EQ(symlink((c.Judge + "/TRI.exe").c_str(), (fake + "/TRI.exe").c_str()), 0);
  const std::string link = home + "/TASK.link";
  ASSERT_EQ(symlink("a/b/c", link.c_str()), 0);
  const std::string started = "../../../" + judgeName + "/TRI.exe";
  // The path leads where the contestant wants once exchanged.
  ASSERT_EQ(renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0)
      << "the file system cannot exchange names";
  EXPECT_EQ(ReadFile(work + "/" + started.substr(0, started.size() - 7) + "TRI.be1"),
            ReadFile(fake + "/TRI.be1"));
  ASSERT_EQ(renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);

  const std::string expected = AllCorrectGrades(kTests);
  int inotify = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(inotify, 0);
  ASSERT_GE(inotify_add_watch(inotify, c.Judge.c_str(), IN_OPEN), 0);
  int landed = 0;
  for (int trial = 0; trial < 400 && landed < 20; trial++) {
    SCOPED_TRACE(trial);
    // The exchange at the open of the catalogue or of one test's input.
    std::string at = trial % 4 == 0 ? "verseny.dat" : std::string("TRI.be") + ids[trial % kTests];
    StartedProgram s = StartProgram({started}, work);
    ASSERT_GT(s.pid, 0);
    bool exchanged = false;
    char events[4096] __attribute__((aligned(8)));
    while (!exchanged) {
      pollfd ready{inotify, POLLIN, 0};
      if (poll(&ready, 1, 10000) != 1) break;
      ssize_t n = read(inotify, events, sizeof events);
      if (n <= 0) break;
      for (char* p = events; p < events + n && !exchanged;) {
        inotify_event* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0 && at == e->name) {
          exchanged = renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, link.c_str(),
                                RENAME_EXCHANGE) == 0;
        }
        p += sizeof(inotify_event) + e->len;
      }
    }
    // Inside the run: the checker had not ended when the exchange was made.
    siginfo_t info{};
    bool running = waitid(P_PID, static_cast<id_t>(s.pid), &info,
                          WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    if (exchanged && running) landed++;
    ChildResult r = WaitProgram(s);
    if (exchanged) {
      ASSERT_EQ(renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_EQ(r.status, 0) << Escape(r.output);
    EXPECT_EQ(Escape(r.output), "");
    EXPECT_EQ(Escape(ReadFile(work + "/TRI.grd")), Escape(expected));
    unlink((work + "/TRI.grd").c_str());
    char drain[4096];
    int flags = fcntl(inotify, F_GETFL);
    fcntl(inotify, F_SETFL, flags | O_NONBLOCK);
    while (read(inotify, drain, sizeof drain) > 0) {
    }
    fcntl(inotify, F_SETFL, flags);
    if (HasFailure()) break;
  }
  close(inotify);
  EXPECT_GT(landed, 0) << "no exchange landed inside a run";
  RemoveTree(c.Root);
}

}  // namespace
