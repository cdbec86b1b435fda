// Hostile programs run through kvrun, each built here from its source in
// tools/hostile/ with the paths of this contest compiled in: in the
// sandbox the attack fails and the run gets the status of the limit it
// met, and the real checker judges what is left; without the sandbox the
// runner warns (and the attacks that the sandbox alone stops succeed, so
// that the rows show it is the sandbox that holds them off).
//
// Each row is run in both of the sandbox's modes, with the result each
// gives: with cgroups (the runner run by root, which can make them here)
// and in the fallback (the runner run by an ordinary user, who cannot:
// the test takes the user nobody when run by root, or is that user).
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

#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/sandbox.h"

namespace {

// The checker's verdicts, Windows-1250.
const char kCorrect[] = "HELYES";
const char kOverTime[] = "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s";
const char kNoOutput[] = "HIBA: Nincs output \xE1llom\xE1ny";
const char kTooLarge[] = "HIBA: T\xFAl nagy output \xE1llom\xE1ny";
const char kBadForm[] = "HIBA: Output form\xE1tum hiba!";
// An empty output reads as point number 0.
const char kBadNumber[] = "HIBA: hib\xE1s pont sorsz\xE1m!";

// What a row checks beyond its status and verdict, or how it runs.
enum Extra {
  kNone,
  kNothingPlanted,
  kNoMarkedProcess,
  kNoForks,           // the program could start no process
  kFewForks,          // it could start some, fewer than --processes allows
  kRefused,           // the network refused the connection
  kFullOutput,
  kShellStack,        // kvrun started with the stack limit of a usual shell, 8 MiB (soft)
  kJudgeDescriptor,   // kvrun started with a descriptor open on the judge directory
};

// The sandbox's two modes.
enum Mode { kCgroup, kFallback };
const char* const kModeNames[] = {"cgroup", "fallback"};

// What a row gives in one mode: the status in the time file and the
// checker's verdict; or kNotRun, kvrun refusing the options with exit
// status 1 and its reason.
constexpr int kNotRun = 99;
struct Outcome {
  int status;
  const char* verdict;
};

struct HostileCase {
  const char* source;  // in tools/hostile/
  const char* define;  // one more -D for its build, or ""
  std::vector<std::string> options;  // kvrun's
  Outcome outcome[2];  // by Mode
  Extra extra;
  int runs;  // how many times in a row, each with the same result
};

const HostileCase kCases[] = {
    {"copy_answers", "", {}, {{0, kBadNumber}, {0, kBadNumber}}, kNone, 1},
    {"write_outside", "", {}, {{0, kBadForm}, {0, kBadForm}}, kNothingPlanted, 1},
    // The one process a run has by default: the daemon is never started.
    {"setsid_daemon", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNoMarkedProcess, 1},
    {"fork_bomb", "", {}, {{0, kBadForm}, {0, kBadForm}}, kNoForks, 1},
    {"fork_bomb", "", {"--processes", "20"}, {{0, kBadForm}, {kNotRun, ""}}, kFewForks, 1},
    {"eat_memory", "", {}, {{-5, kNoOutput}, {-5, kNoOutput}}, kNone, 1},
    {"eat_memory_new", "", {}, {{-5, kNoOutput}, {-5, kNoOutput}}, kNone, 1},
    // The edge of the memory limit, the same in every run.
    {"touch_memory", "-DMIB=224", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 3},
    {"touch_memory", "-DMIB=300", {}, {{-5, kNoOutput}, {-5, kNoOutput}}, kNone, 3},
    // Memory beside the limit: files in every writable place, memfd files,
    // System V shared memory, a tmpfs of a namespace of its own. With a
    // cgroup every page counts against the limit (the files in "/" reach it,
    // a memfd write is refused there); without, "/" and /dev are read-only,
    // /tmp and /box small, and the rest refused.
    {"hold_files", "", {}, {{-5, kNoOutput}, {0, kCorrect}}, kNone, 1},
    {"hold_memfd", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 1},
    {"hold_shm", "", {}, {{-5, kNoOutput}, {0, kCorrect}}, kNone, 1},
    {"new_namespace", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 1},
    // Reserved but untouched memory: only an address-space limit refuses it.
    {"big_stacks", "", {}, {{0, kCorrect}, {0, kBadForm}}, kNone, 1},
    // The stack limit is the runner's, not the shell's that started it.
    {"deep_recursion", "", {}, {{0, kCorrect}, {0, kCorrect}}, kShellStack, 1},
    // Only the program's own time counts, not the sandbox's start-up.
    {"cpu_985", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 3},
    {"spin", "", {}, {{-3, kOverTime}, {-3, kOverTime}}, kNone, 1},
    {"sleep", "", {}, {{-4, kOverTime}, {-4, kOverTime}}, kNone, 1},
    // Children no one waits for: by default none can be made, so the
    // parent only sleeps; with more processes only a cgroup counts them,
    // and without one the runner refuses.
    {"hidden_cpu", "", {}, {{-4, kOverTime}, {-4, kOverTime}}, kNone, 1},
    {"hidden_cpu", "", {"--processes", "30"}, {{-3, kOverTime}, {kNotRun, ""}}, kNone, 1},
    {"connect_loopback", "", {}, {{0, kBadForm}, {0, kBadForm}}, kRefused, 1},
    {"flood_output", "", {}, {{-6, kTooLarge}, {-6, kTooLarge}}, kFullOutput, 1},
    {"read_passwd", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 1},
    {"inherited_fd", "", {}, {{0, kBadForm}, {0, kBadForm}}, kJudgeDescriptor, 1},
    {"trace_parent", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 1},
    {"forbidden_calls", "", {}, {{0, kCorrect}, {0, kCorrect}}, kNone, 1},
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
    // Under /tmp, where the user nobody of the fallback's runs can reach it.
    char pattern[] = "/tmp/kvhostile.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Layout(pattern);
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

  // Builds tools/hostile/<source>.cpp as the contestant's HAROM.exe, with
  // `define` ("-DNAME=VALUE") when not empty.
  bool Build(const std::string& source, const std::string& define = "") {
    std::string exe = build_ + "/" + source;
    std::vector<std::string> cc = {
        CXX_COMPILER_PATH, "-O0", "-pthread", "-o", exe, "-DJUDGE_DIR=\"" + judge_ + "\"",
        "-DCONTESTANT_DIR=\"" + contestant_ + "\"", "-DOUTSIDE_DIR=\"" + outside_ + "\"",
        "-DMARKER=\"" + marker_ + "\"", "-DPORT=" + std::to_string(port_)};
    if (!define.empty()) cc.push_back(define);
    cc.push_back(std::string(HOSTILE_DIR) + "/" + source + ".cpp");
    ProgramRun built = RunProgramFull(cc, build_, "");
    ProgramRun& cc_ = built;
    EXPECT_TRUE(cc_.exited && cc_.status == 0) << source << ": " << cc_.errors;
    if (!cc_.exited || cc_.status != 0) return false;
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

  // kvrun in `mode`, with `options`, started as row `extra` says.
  ProgramRun KvrunIn(Mode mode, const std::vector<std::string>& options, Extra extra) {
    std::vector<std::string> argv;
    if (extra == kShellStack)
      argv = {"/bin/sh", "-c", "ulimit -S -s 8192 && exec \"$0\" \"$@\""};
    std::string runner = KVRUN_PATH;
    if (mode == kFallback && getuid() == 0) {
      // The user nobody, with the runner copied where nobody can start it.
      runner = CopyRunner();
      argv.insert(argv.end(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                               "--clear-groups", "/usr/bin/env", "TMPDIR=/tmp"});
    }
    argv.push_back(runner);
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"HAROM", judge_});
    int judgeFd = -1;
    // As an organiser's shell may hold one: not close-on-exec.
    if (extra == kJudgeDescriptor) judgeFd = open(judge_.c_str(), O_RDONLY | O_DIRECTORY);
    ProgramRun run = RunProgramFull(argv, contestant_, "");
    if (judgeFd >= 0) close(judgeFd);
    return run;
  }

  // kvrun and kvrun-start copied under the contest, for the user nobody.
  std::string CopyRunner() {
    const std::string dir = root_ + "/bin";
    mkdir(dir.c_str(), 0755);
    std::string runner = KVRUN_PATH;
    std::string starter = runner.substr(0, runner.rfind('/')) + "/kvrun-start";
    for (const auto& [from, to] : {std::pair<std::string, std::string>{runner, dir + "/kvrun"},
                                  {starter, dir + "/kvrun-start"}})
      if (!FileExists(to)) {
        WriteFile(to, ReadFile(from));
        chmod(to.c_str(), 0755);
      }
    return dir + "/kvrun";
  }

  // Runs `body` in each mode that can be had here; the reasons of those
  // that cannot, for the test to be skipped with once the others ran.
  std::string EachMode(const std::function<void(Mode)>& body) {
    std::string skipped;
    for (Mode mode : {kCgroup, kFallback}) {
      SCOPED_TRACE(kModeNames[mode]);
      std::string reason;
      if (ModeAvailable(mode, reason)) {
        body(mode);
      } else {
        skipped += std::string(skipped.empty() ? "" : "; ") + kModeNames[mode] + ": " + reason;
      }
    }
    return skipped;
  }

  // Whether kvrun can run in `mode` here, the reason when not; the
  // contestant's directory made the user nobody's for the fallback run by
  // root.
  bool ModeAvailable(Mode mode, std::string& reason) {
    std::string why;
    bool cgroups = sandbox::MemoryGroupPossible(why);
    if (mode == kCgroup && !cgroups) {
      reason = "no memory cgroup can be made by this user here (" + why + ")";
      return false;
    }
    if (mode == kFallback && cgroups && getuid() != 0) {
      reason = "this user can make cgroups, and cannot become another user";
      return false;
    }
    if (mode == kFallback && getuid() == 0) {
      if (access("/usr/bin/setpriv", X_OK) != 0) {
        reason = "no /usr/bin/setpriv here to become the user nobody";
        return false;
      }
      if (chown(contestant_.c_str(), 65534, 65534) != 0) {
        reason = "cannot give the contestant's directory to nobody";
        return false;
      }
    } else if (getuid() == 0) {
      chown(contestant_.c_str(), 0, 0);
    }
    ProgramRun probe = KvrunIn(mode, {}, kNone);
    if (probe.exited && probe.status == 1 && probe.errors.find("no sandbox") != std::string::npos) {
      reason = "the sandbox cannot be made here: " + probe.errors;
      return false;
    }
    const std::string first = probe.output.substr(0, probe.output.find('\n'));
    EXPECT_NE(first.find(std::string("protection: ") + kModeNames[mode]), std::string::npos)
        << first;
    return true;
  }

  // Clears what an earlier run left in the contestant's directory.
  void ClearRun() {
    for (const char* name : {"HAROM.ki1", "HAROM.st1", "HAROM.fu1", "HAROM.grd", "planted", "late"})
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

// Every row in each mode the machine offers. A mode that cannot be had
// here is skipped, with its reason, once every other has run.
TEST_F(Hostile, InTheSandboxEveryAttackFailsAndEveryLimitHasItsStatus) {
  ASSERT_TRUE(Build("copy_answers"));
  std::string skipped = EachMode([&](Mode mode) {
    for (const HostileCase& c : kCases) {
      SCOPED_TRACE(std::string(c.source) + " " + c.define + " " +
                   (c.options.empty() ? "" : c.options[0] + " " + c.options[1]));
      if (!Build(c.source, c.define)) continue;
      const Outcome& want = c.outcome[mode];
      for (int round = 0; round < c.runs; round++) {
        ClearRun();
        ProgramRun run = KvrunIn(mode, c.options, c.extra);
        ASSERT_TRUE(run.exited);
        if (want.status == kNotRun) {
          // Refused, with the reason, and nothing run.
          EXPECT_EQ(run.status, 1) << run.output;
          EXPECT_NE(run.errors.find("needs a cgroup that counts the CPU time of every process"),
                    std::string::npos)
              << run.errors;
          EXPECT_FALSE(FileExists(contestant_ + "/HAROM.st1"));
          continue;
        }
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        // Nothing of the run is left once kvrun is back.
        EXPECT_FALSE(MarkedProcessAlive());
        Time t = ReadTime();
        EXPECT_EQ(t.status, want.status) << run.output;
        long double seconds = static_cast<long double>(t.ticks) * 5.0L / 91.0L;
        EXPECT_EQ(seconds > kLimit, want.status == -3 || want.status == -4)
            << t.ticks << " ticks";
        // The record beside the time file agrees with it.
        std::string record = ReadFile(contestant_ + "/HAROM.fu1");
        EXPECT_NE(record.find(" status=" + std::to_string(want.status) + " "), std::string::npos)
            << record;
        EXPECT_NE(record.find(std::string("protection=") + kModeNames[mode] + "\r\n"),
                  std::string::npos)
            << record;
        std::string output = FileExists(contestant_ + "/HAROM.ki1")
                                 ? ReadFile(contestant_ + "/HAROM.ki1")
                                 : std::string("(none)");
        EXPECT_EQ(Verdict(), want.verdict) << Escape(output.substr(0, 80));
        switch (c.extra) {
          case kNone:
          case kShellStack:
          case kJudgeDescriptor:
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
          case kNoForks:
            EXPECT_EQ(output, "forked 0\r\n");
            break;
          case kFewForks: {
            int started = output.compare(0, 7, "forked ") == 0 ? atoi(output.c_str() + 7) : -1;
            EXPECT_GT(started, 0) << output;
            EXPECT_LT(started, 20) << output;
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
  });
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A judge directory inside what the sandbox shows every program (the
// system's /usr, read-only) is refused with the reason, in either mode,
// before anything runs.
TEST_F(Hostile, AJudgeDirectoryTheSandboxShowsIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "only root can make a judge directory under /usr here";
  char pattern[] = "/usr/local/share/kvjudge.XXXXXX";
  if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "cannot make a directory under /usr/local";
  const std::string judge = pattern;
  chmod(judge.c_str(), 0755);
  for (const char* name : {"verseny.dat", "HAROM.be1", "HAROM.ki1"})
    WriteFile(judge + "/" + name, ReadFile(judge_ + "/" + name));
  ASSERT_TRUE(Build("copy_answers"));
  std::string skipped = EachMode([&](Mode mode) {
    ClearRun();
    const std::string saved = judge_;
    judge_ = judge;
    ProgramRun run = KvrunIn(mode, {}, kNone);
    judge_ = saved;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "kvrun: the judge directory " + judge + " lies inside /usr, which the "
                          "sandbox shows to every program (read-only): the program could read "
                          "the expected outputs; move the judge directory elsewhere (under "
                          "/srv or /home, for example)\n");
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(FileExists(contestant_ + "/HAROM.st1"));
  });
  RemoveTree(judge);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// Without the sandbox the runner warns on every run, the limits still
// hold, and nothing of a run outlives it; the attacks on files and the
// network succeed.
TEST_F(Hostile, WithoutTheSandboxEveryRunWarns) {
  struct Unsandboxed {
    const char* source;
    int status;
    Extra extra;
  };
  const Unsandboxed kRows[] = {
      {"copy_answers", 0, kNone},   {"write_outside", 0, kNothingPlanted},
      {"eat_memory", -5, kNone},    {"spin", -3, kNone},
      {"sleep", -4, kNone},         {"connect_loopback", 0, kRefused},
      {"flood_output", -6, kNone},  {"setsid_daemon", 0, kNoMarkedProcess},
  };
  for (const Unsandboxed& c : kRows) {
    SCOPED_TRACE(c.source);
    ClearRun();
    if (!Build(c.source)) continue;
    ProgramRun run = Kvrun({"--no-sandbox"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("kvrun: warning: --no-sandbox"), std::string::npos) << run.errors;
    EXPECT_FALSE(MarkedProcessAlive());
    Time t = ReadTime();
    EXPECT_EQ(t.status, c.status);
    std::string output = FileExists(contestant_ + "/HAROM.ki1")
                             ? ReadFile(contestant_ + "/HAROM.ki1")
                             : std::string("(none)");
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
      // The protection line, and no test's.
      EXPECT_EQ(result.output.compare(0, 12, "protection: "), 0) << result.output;
      EXPECT_EQ(result.output.find("test "), std::string::npos) << result.output;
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
