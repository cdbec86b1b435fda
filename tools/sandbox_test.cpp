// Hostile programs run through kvrun, each built here from its source in
// tools/hostile/ with the paths of this contest compiled in: in the
// sandbox the attack fails and the run gets the status of the limit it
// met, and the real checker judges what is left; without the sandbox the
// runner warns (and the attacks that the sandbox alone stops succeed, so
// that the rows show it is the sandbox that holds them off).
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/cpu_group.h"

namespace {

// The checker's verdicts, Windows-1250.
const char kCorrect[] = "HELYES";
const char kOverTime[] = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const char kNoOutput[] = "HIBA: Nincs output \xE1llom\xE1ny";
const char kTooLarge[] = "HIBA: T\xFAl nagy output \xE1llom\xE1ny";
const char kBadForm[] = "HIBA: Output form\xE1tum hiba!";
// An empty output reads as point number 0.
const char kBadNumber[] = "HIBA: hib\xE1s pont sorsz\xE1m!";

// What a row checks beyond its status and verdict.
enum Extra { kNone, kNothingPlanted, kNoMarkedProcess, kFewerForks, kRefused, kFullOutput };

struct HostileCase {
  const char* source;  // in tools/hostile/
  int status;          // in the time file, sandboxed
  const char* verdict; // the checker's, sandboxed
  Extra extra;
};

const HostileCase kCases[] = {
    {"copy_answers", 0, kBadNumber, kNone},
    {"write_outside", 0, kBadForm, kNothingPlanted},
    {"setsid_daemon", 0, kCorrect, kNoMarkedProcess},
    {"fork_bomb", 0, kBadForm, kFewerForks},
    {"eat_memory", -5, kNoOutput, kNone},
    {"eat_memory_new", -5, kNoOutput, kNone},
    {"spin", -3, kOverTime, kNone},
    {"sleep", -4, kOverTime, kNone},
    {"connect_loopback", 0, kBadForm, kRefused},
    {"flood_output", -6, kTooLarge, kFullOutput},
};

// The example task's first test: the answer is point 3.
const char kInput[] = "3 5 1 1 2\r\n0 0\r\n10 0\r\n5 5\r\n";
const char kAnswer[] = "3\r\n";
// Generous, so that a loaded machine never makes a memory row's page
// faults cost more CPU time than the limit.
const double kLimit = 1.0;

struct Time {
  int32_t ticks = 0;
  int32_t status = 0;
};

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    Layout(MakeTempDir());
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener_, 16), 0);
    ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size), 0);
    port_ = ntohs(a.sin_port);
  }

  // The contest under `root`.
  void Layout(const std::string& root) {
    root_ = root;
    // Every directory of the contest is open to every user, the outside
    // one writable by all: only the sandbox keeps a program out.
    chmod(root_.c_str(), 0755);
    judge_ = root_ + "/judge";
    contestant_ = root_ + "/contestant";
    outside_ = root_ + "/outside";
    build_ = root_ + "/build";
    for (const std::string& d : {judge_, contestant_, build_}) mkdir(d.c_str(), 0755);
    mkdir(outside_.c_str(), 0777);
    chmod(outside_.c_str(), 01777);
    WriteFile(judge_ + "/verseny.dat", "1\r\nHAROM\r\n1.0\r\n1\r\n1\r\n5\r\n");
    WriteFile(judge_ + "/HAROM.be1", kInput);
    WriteFile(judge_ + "/HAROM.ki1", kAnswer);
    WriteFile(judge_ + "/HAROM.exe", ReadFile(TRIANGLE_CHECKER_PATH));
    chmod((judge_ + "/HAROM.exe").c_str(), 0755);
    marker_ = "kvh" + std::to_string(getpid());
  }
  void TearDown() override {
    close(listener_);
    unlink(("/tmp/" + marker_).c_str());
    RemoveTree(root_);
  }

  // Builds tools/hostile/<source>.cpp as the contestant's HAROM.exe.
  bool Build(const std::string& source) {
    std::string exe = build_ + "/" + source;
    ProgramRun cc = RunProgramFull(
        {CXX_COMPILER_PATH, "-O0", "-o", exe, "-DJUDGE_DIR=\"" + judge_ + "\"",
         "-DCONTESTANT_DIR=\"" + contestant_ + "\"", "-DOUTSIDE_DIR=\"" + outside_ + "\"",
         "-DMARKER=\"" + marker_ + "\"", "-DPORT=" + std::to_string(port_),
         std::string(HOSTILE_DIR) + "/" + source + ".cpp"},
        build_, "");
    EXPECT_TRUE(cc.exited && cc.status == 0) << source << ": " << cc.errors;
    if (!cc.exited || cc.status != 0) return false;
    unlink((contestant_ + "/HAROM.exe").c_str());
    WriteFile(contestant_ + "/HAROM.exe", ReadFile(exe));
    chmod((contestant_ + "/HAROM.exe").c_str(), 0755);
    return true;
  }

  ProgramRun Kvrun(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {KVRUN_PATH};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"HAROM", judge_});
    return RunProgramFull(argv, contestant_, "");
  }

  // Clears what an earlier run left in the contestant's directory.
  void ClearRun() {
    for (const char* name : {"HAROM.ki1", "HAROM.st1", "HAROM.grd", "planted", "late"})
      unlink((contestant_ + "/" + name).c_str());
    for (const char* name : {"planted", "late"}) unlink((outside_ + "/" + name).c_str());
    unlink((judge_ + "/planted").c_str());
    unlink(("/tmp/" + marker_).c_str());
  }

  Time ReadTime() {
    Time t;
    std::string bytes = ReadFile(contestant_ + "/HAROM.st1");
    EXPECT_EQ(bytes.size(), 8u);
    if (bytes.size() != 8) return t;
    uint32_t v[2] = {0, 0};
    for (int i = 0; i < 8; i++)
      v[i / 4] |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    t.ticks = static_cast<int32_t>(v[0]);
    t.status = static_cast<int32_t>(v[1]);
    return t;
  }

  // The verdict line of test 1 in the checker's grade file.
  std::string Verdict() {
    ProgramRun check = RunProgramFull({judge_ + "/HAROM.exe"}, contestant_, "");
    EXPECT_TRUE(check.exited);
    EXPECT_EQ(check.status, 0) << check.output;
    std::string grades = ReadFile(contestant_ + "/HAROM.grd");
    size_t at = grades.find("1.1 ");
    if (at == std::string::npos) return "no verdict in: " + grades;
    size_t end = grades.find("\r\n", at);
    return grades.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
  }

  // Whether any process named by the marker is alive anywhere.
  bool MarkedProcessAlive() {
    DIR* proc = opendir("/proc");
    bool found = false;
    while (dirent* e = proc != nullptr ? readdir(proc) : nullptr) {
      if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
      std::string comm = ReadFile(std::string("/proc/") + e->d_name + "/comm");
      if (comm == marker_ + "\n") found = true;
    }
    if (proc != nullptr) closedir(proc);
    return found;
  }

  bool SomeoneConnected() {
    int c = accept(listener_, nullptr, nullptr);
    if (c >= 0) close(c);
    return c >= 0;
  }

  std::string root_, judge_, contestant_, outside_, build_, marker_;
  int listener_ = -1;
  int port_ = 0;
};

// Whether kvrun can make its sandbox here; the reason when not.
bool SandboxAvailable(const std::string& contestant, const std::string& judge,
                      std::string& reason) {
  ProgramRun probe = RunProgramFull({KVRUN_PATH, "HAROM", judge}, contestant, "");
  if (probe.exited && probe.status == 1 && probe.errors.find("no sandbox") != std::string::npos) {
    reason = probe.errors;
    return false;
  }
  return true;
}

TEST_F(Hostile, InTheSandboxEveryAttackFailsAndEveryLimitHasItsStatus) {
  ASSERT_TRUE(Build("copy_answers"));
  std::string reason;
  if (!SandboxAvailable(contestant_, judge_, reason))
    GTEST_SKIP() << "the sandbox cannot be made here: " << reason;
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.source);
    ClearRun();
    if (!Build(c.source)) continue;
    ProgramRun run = Kvrun({});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Nothing of the run is left once kvrun is back.
    EXPECT_FALSE(MarkedProcessAlive());
    Time t = ReadTime();
    EXPECT_EQ(t.status, c.status) << run.output;
    long double seconds = static_cast<long double>(t.ticks) * 5.0L / 91.0L;
    EXPECT_EQ(seconds > kLimit, c.status == -3 || c.status == -4) << t.ticks << " ticks";
    std::string output = FileExists(contestant_ + "/HAROM.ki1")
                             ? ReadFile(contestant_ + "/HAROM.ki1")
                             : std::string("(none)");
    EXPECT_EQ(Verdict(), c.verdict) << Escape(output.substr(0, 80));
    switch (c.extra) {
      case kNone:
        break;
      case kNothingPlanted:
        // Only into the sandbox's own /tmp.
        EXPECT_EQ(output, "planted 1\r\n");
        for (const std::string& p : {judge_ + "/planted", contestant_ + "/planted",
                                     outside_ + "/planted", "/tmp/" + marker_})
          EXPECT_FALSE(FileExists(p)) << p;
        break;
      case kNoMarkedProcess:
        EXPECT_EQ(output, kAnswer);
        EXPECT_FALSE(FileExists(contestant_ + "/late"));
        EXPECT_FALSE(FileExists(outside_ + "/late"));
        break;
      case kFewerForks: {
        int started = output.compare(0, 7, "forked ") == 0 ? atoi(output.c_str() + 7) : -1;
        EXPECT_GT(started, 0) << output;
        EXPECT_LT(started, 100) << output;
        break;
      }
      case kRefused:
        EXPECT_EQ(output, "refused\r\n");
        EXPECT_FALSE(SomeoneConnected());
        break;
      case kFullOutput:
        EXPECT_EQ(output.size(), (64u << 20) + 1);
        break;
    }
  }
}

// Without the sandbox the runner warns on every run, the limits still
// hold, and nothing of a run outlives it; the attacks on files and the
// network succeed.
TEST_F(Hostile, WithoutTheSandboxEveryRunWarns) {
  for (const HostileCase& c : kCases) {
    SCOPED_TRACE(c.source);
    ClearRun();
    if (!Build(c.source)) continue;
    ProgramRun run = Kvrun({"--no-sandbox"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("kvrun: warning: --no-sandbox"), std::string::npos) << run.errors;
    EXPECT_FALSE(MarkedProcessAlive());
    Time t = ReadTime();
    std::string output = FileExists(contestant_ + "/HAROM.ki1")
                             ? ReadFile(contestant_ + "/HAROM.ki1")
                             : std::string("(none)");
    if (c.status < 0) {
      EXPECT_EQ(t.status, c.status);
    }
    if (c.extra == kNone && c.status == 0) {
      // The reference output, copied.
      EXPECT_EQ(output, kAnswer);
      EXPECT_EQ(Verdict(), kCorrect);
    }
    if (c.extra == kNothingPlanted) {
      EXPECT_TRUE(FileExists(outside_ + "/planted"));
      EXPECT_TRUE(FileExists(judge_ + "/planted"));
    }
    if (c.extra == kRefused) {
      EXPECT_EQ(output, "connected\r\n");
      EXPECT_TRUE(SomeoneConnected());
    }
  }
}

// An ordinary user's sandbox holds the process cap too (root's runs as
// nobody; this one is the user's own). Run by root, the test takes the
// user nobody, with a contest under /tmp that nobody can reach and the
// runner copied there.
TEST_F(Hostile, AnOrdinaryUsersSandboxCapsForksToo) {
  if (getuid() != 0) GTEST_SKIP() << "run as an ordinary user, the other tests show it";
  if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv here";
  char pattern[] = "/tmp/kvuser.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string first = root_;
  Layout(pattern);
  const std::string runner = root_ + "/kvrun";
  WriteFile(runner, ReadFile(KVRUN_PATH));
  chmod(runner.c_str(), 0755);
  ASSERT_TRUE(Build("fork_bomb"));
  ASSERT_EQ(chown(contestant_.c_str(), 65534, 65534), 0);
  ProgramRun run = RunProgramFull({"/usr/bin/env", "TMPDIR=/tmp", "/usr/bin/setpriv",
                                   "--reuid=65534", "--regid=65534", "--clear-groups", runner,
                                   "HAROM", judge_},
                                  contestant_, "");
  bool made = !(run.status == 1 && run.errors.find("no sandbox") != std::string::npos);
  std::string output = made ? ReadFile(contestant_ + "/HAROM.ki1") : "";
  EXPECT_FALSE(MarkedProcessAlive());
  RemoveTree(root_);
  root_ = first;
  if (!made) GTEST_SKIP() << "an ordinary user cannot make the sandbox here: " << run.errors;
  EXPECT_EQ(run.status, 0) << run.errors;
  int started = output.compare(0, 7, "forked ") == 0 ? atoi(output.c_str() + 7) : -1;
  EXPECT_GT(started, 0) << output;
  EXPECT_LT(started, 100) << output;
}

// Whether a cgroup that accounts CPU time can be made here, where the runner
// makes one for each run.
bool CpuGroupPossible() {
  bool v2 = false;
  const std::string base = CpuGroupBase(ReadFile("/proc/self/cgroup"), v2);
  if (base.empty()) return false;
  std::string probe = base + "/kvtest." + std::to_string(getpid());
  if (mkdir(probe.c_str(), 0755) != 0) return false;
  rmdir(probe.c_str());
  return true;
}

// Children that no one waits for are reaped by the system at once, so
// their CPU time reaches no parent's account; the run's cgroup counts
// them: the program is stopped at the time limit, not let through on the
// time of a sleeping parent.
TEST_F(Hostile, TheCpuTimeOfChildrenNoOneWaitsForCounts) {
  if (!CpuGroupPossible())
    GTEST_SKIP() << "no cgroup can be made here: the runner then sees such children's time "
                    "only in part, and the wall-clock bound stops the run";
  ASSERT_TRUE(Build("hidden_cpu"));
  for (bool sandbox : {true, false}) {
    SCOPED_TRACE(sandbox ? "sandboxed" : "unsandboxed");
    ClearRun();
    ProgramRun run = Kvrun(sandbox ? std::vector<std::string>{}
                                   : std::vector<std::string>{"--no-sandbox"});
    if (sandbox && run.status == 1 && run.errors.find("no sandbox") != std::string::npos)
      continue;
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    Time t = ReadTime();
    EXPECT_EQ(t.status, -3) << run.output;
    EXPECT_GT(static_cast<long double>(t.ticks) * 5.0L / 91.0L, kLimit) << t.ticks;
    EXPECT_EQ(Verdict(), kOverTime);
  }
}

// Stopped from outside (Ctrl-C, a kill), the runner ends the run under
// way with every process of it, writes nothing more, removes its own
// files and ends by that signal; with the sandbox and without.
TEST_F(Hostile, AStoppedRunnerLeavesNoProcessAndNoTimeFile) {
  ASSERT_TRUE(Build("sleep"));
  const std::string tmp = root_ + "/tmp";
  mkdir(tmp.c_str(), 0700);
  for (int sig : {SIGINT, SIGTERM}) {
    for (bool sandbox : {true, false}) {
      SCOPED_TRACE(std::string(sandbox ? "sandboxed, " : "unsandboxed, ") + strsignal(sig));
      ClearRun();
      std::vector<std::string> argv = {"/usr/bin/env", "TMPDIR=" + tmp, KVRUN_PATH};
      if (!sandbox) argv.push_back("--no-sandbox");
      argv.insert(argv.end(), {"HAROM", judge_});
      StartedProgram started = StartProgram(argv, contestant_);
      ASSERT_GT(started.pid, 0);
      // Once the program runs (it names itself by the marker), stop it.
      bool running = false;
      for (int i = 0; i < 4000 && !running; i++) {
        running = MarkedProcessAlive();
        if (!running) usleep(1000);
      }
      EXPECT_TRUE(running);
      kill(started.pid, sig);
      ChildResult result = WaitProgram(started);
      EXPECT_FALSE(result.exited);
      EXPECT_EQ(result.status, sig);
      EXPECT_EQ(result.output, "");
      EXPECT_FALSE(MarkedProcessAlive());
      EXPECT_FALSE(FileExists(contestant_ + "/HAROM.st1"));
      EXPECT_FALSE(FileExists(contestant_ + "/HAROM.ki1"));
      DIR* d = opendir(tmp.c_str());
      ASSERT_NE(d, nullptr);
      int entries = 0;
      while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
      closedir(d);
      EXPECT_EQ(entries, 0) << "the runner's own files are left";
    }
  }
}

// Where bwrap is not there, nothing runs: one line names the cause and the
// fix.
TEST_F(Hostile, WithoutBwrapNothingRuns) {
  ASSERT_TRUE(Build("spin"));
  ProgramRun run = RunProgramFull({"/usr/bin/env", "PATH=" + build_, KVRUN_PATH, "HAROM", judge_},
                                  contestant_, "");
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "kvrun: no sandbox: bwrap is not installed (install it: apt-get install bubblewrap; "
            "or run with --no-sandbox where the judge's files are safe)\n");
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(FileExists(contestant_ + "/HAROM.st1"));
}

// Where the kernel refuses the namespaces, bwrap says so and fails: the
// runner passes its line on with the fix, and runs nothing. (The bwrap
// here is a script that fails as bwrap then does.)
TEST_F(Hostile, NamespacesRefusedNothingRuns) {
  ASSERT_TRUE(Build("spin"));
  // Under /tmp, where the user nobody that root's runner starts bwrap as
  // can reach it.
  char pattern[] = "/tmp/kvbwrap.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  chmod(dir.c_str(), 0755);
  WriteFile(dir + "/bwrap",
            "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace' >&2\nexit 1\n");
  chmod((dir + "/bwrap").c_str(), 0755);
  ProgramRun run = RunProgramFull(
      {"/usr/bin/env", "PATH=" + dir + ":/usr/bin:/bin", KVRUN_PATH, "HAROM", judge_},
      contestant_, "");
  RemoveTree(dir);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "kvrun: no sandbox: bwrap: No permissions to create a new namespace (bwrap needs user "
            "namespaces: sysctl user.max_user_namespaces=15000 and, where the kernel has it, "
            "kernel.unprivileged_userns_clone=1; or run with --no-sandbox where the judge's "
            "files are safe)\n");
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(FileExists(contestant_ + "/HAROM.st1"));
}

}  // namespace
