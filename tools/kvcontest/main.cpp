// A whole contest in one command: every contestant's program of every task
// of the catalogue built, run on every test by the runner, judged by the
// task's installed checker and scored.
//
//   kvcontest JUDGE_DIR CONTESTANTS_DIR [options]
//
// Each directory in CONTESTANTS_DIR (not a link, its name not beginning
// with '.') is one contestant, holding for each task TASK.exe or one source
// TASK.c, TASK.cpp, TASK.py or TASK.pas. For each contestant and task, up
// to -j at once:
//   1. whatever an earlier judging left (outputs, time files, the grade
//      file) is removed, names only, never followed;
//   2. a source is built in a fresh directory of kvcontest's own, in a
//      sandbox that holds only the system's files read-only and the source,
//      and the program is copied back as TASK.exe; a build failure is the
//      contestant's result (build.h);
//   3. `kvrun [options] TASK JUDGE_DIR LIMIT N` runs in the contestant's
//      directory, LIMIT and N from the catalogue;
//   4. the checker JUDGE_DIR/TASK.exe runs there; a grade file from a
//      checker that did not end with status 0 is removed, never scored;
//      without a program (none there, or its source did not build) the
//      checker judges an empty directory, and the framework's verdict for
//      a missing program is the grade file;
//   5. a record of the judging goes into the state directory (records.h).
// Then the scorer, given what was found and built, prints its table and
// writes its CSV and page for the whole contest (results.h).
//
// A second run skips a judging whose record matches: the same program,
// judge and runner options, and the same complete grade file, newer than
// the program. SIGINT or SIGTERM stops every run, waits for every process,
// and removes what the stopped contestants had, so that a rerun judges
// them again (schedule.h).
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kvalor/catalogue.h"
#include "tools/kvcontest/build.h"
#include "tools/kvcontest/contest.h"
#include "tools/kvcontest/files.h"
#include "tools/kvcontest/process.h"
#include "tools/kvcontest/records.h"
#include "tools/kvcontest/results.h"
#include "tools/kvcontest/schedule.h"
#include "tools/sandbox.h"
#include "tools/tool_options.h"

namespace {

using namespace contest;

const char kUsage[] =
    "usage: kvcontest JUDGE_DIR CONTESTANTS_DIR [-j N] [--task NAME] [--only NAME] [--force]\n"
    "                 [--no-sandbox] [--wall] [--memory MiB] [--summary]\n"
    "                 [--csv FILE] [--html FILE] [--state DIR] [--build-timeout SECONDS]\n"
    "                 [--build-memory MiB] [--build-output MiB]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "Judges a whole contest, every task of the catalogue: each directory in\n"
      "CONTESTANTS_DIR (not a link, its name not beginning with '.') is one\n"
      "contestant, holding for each task TASK.exe or one source TASK.c, TASK.cpp,\n"
      "TASK.py or TASK.pas. Each source is built in a sandbox, then the runner runs\n"
      "the program on every test in the contestant's directory (kvrun [options] TASK\n"
      "JUDGE_DIR LIMIT N, LIMIT and N from the catalogue), then the checker\n"
      "JUDGE_DIR/TASK.exe judges it there. A task without a program, or whose source\n"
      "did not build, is judged by the checker with no program present: the\n"
      "framework's verdict for a missing program, 0 points. Then the scorer prints\n"
      "its table and writes its CSV and results page, given what was found and built\n"
      "(STATE/builds.tsv).\n"
      "  -j N, --jobs N       programs judged at once (default: the processors)\n"
      "  --task NAME          judge and score this task only\n"
      "  --only NAME          judge this contestant only (the scorer still scores\n"
      "                       every contestant, the others as earlier runs left them)\n"
      "  --force              judge again what an earlier run judged\n"
      "  --no-sandbox         runs and builds without the sandbox (a warning each)\n"
      "  --wall, --memory MiB passed to the runner\n"
      "  --summary            the scorer's totals only\n"
      "  --csv FILE           the scorer's CSV (default STATE/results.csv)\n"
      "  --html FILE          the scorer's results page (default STATE/results.html)\n"
      "  --state DIR          kvcontest's records, logs, builds file, CSV and page: the\n"
      "                       organiser's alone, outside CONTESTANTS_DIR (default\n"
      "                       CONTESTANTS_DIR.kvcontest beside it, made with mode 0700;\n"
      "                       one of another user, or that others can write, is refused)\n"
      "  --build-timeout S    the most seconds of one build (default 120)\n"
      "  --build-memory MiB   the address space of each process of a build (1024)\n"
      "  --build-output MiB   the most a build may write: each file, its directory and\n"
      "                       its /tmp (256)\n"
      "Options take their value as --name VALUE or --name=VALUE, -j N or -jN.\n"
      "Builds, in the runner's sandbox, in a directory of their own holding TASK.<ext>\n"
      "and a /tmp, each of at most the output bound:\n"
      "  c    gcc -std=gnu17 -O2 -pipe -o TASK.exe TASK.c -lm\n"
      "  cpp  g++ -std=gnu++20 -O2 -pipe -o TASK.exe TASK.cpp\n"
      "  pas  fpc -O2 -v0 -oTASK.exe TASK.pas     (where Debian's fpc is installed)\n"
      "  py   python3 -m py_compile TASK.py; TASK.exe is the source behind the line\n"
      "       #!/usr/bin/python3\n"
      "A grade file from a checker that did not end with status 0 is removed, never\n"
      "scored. A contestant's task whose record in STATE matches (same program, judge\n"
      "and options, same complete grade file newer than the program) is skipped.\n"
      "Ctrl-C (SIGINT, SIGTERM) stops every run and removes what the contestants cut\n"
      "off had. On a terminal a progress bar; plain lines otherwise.\n"
      "Exit status: 0 every contestant's every task judged (a missing program and a\n"
      "failed build among them); 1 some could not be judged (runner or checker failed,\n"
      "grade file not complete) or the scorer failed; 2 wrong arguments or an unusable\n"
      "judge directory, tools or sandbox; 130 / 143 stopped by SIGINT / SIGTERM.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvcontest: %s\n%s(kvcontest --help tells more)\n", what.c_str(), kUsage);
  return 2;
}

int Unusable(const std::string& what) {
  fprintf(stderr, "kvcontest: %s\n", what.c_str());
  return 2;
}

bool PositiveNumber(const std::string& s, double& value) {
  char* end = nullptr;
  value = strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && value > 0 && value < 1e9;
}

std::string Absolute(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string s = real;
  free(real);
  return s;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The tools kvcontest calls: beside itself, or in $KV_TOOLS_DIR.
std::string ToolsDir() {
  const char* env = getenv("KV_TOOLS_DIR");
  if (env != nullptr && *env != '\0') return env;
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return ".";
  self[n] = '\0';
  std::string s = self;
  return s.substr(0, s.rfind('/'));
}

// Whether two catalogue names are one task: equal when upper-cased (a..z
// only), as the checker matches its own name.
bool SameTask(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The framework's own explanation of a fault of the catalogue: the line
// "Kvalor error: ..." (what was found at which offset, and how to write
// it) that a checker installed in the judge directory gives on standard
// error when it reads the catalogue, run in an empty directory of
// kvcontest's own. Empty when no checker is installed or it gives none.
std::string CheckerExplains(const std::string& judge) {
  DIR* d = opendir(judge.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> checkers;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    struct stat st;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".exe") == 0 &&
        stat((judge + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access((judge + "/" + n).c_str(), X_OK) == 0)
      checkers.push_back(n);
  }
  closedir(d);
  if (checkers.empty()) return "";
  std::sort(checkers.begin(), checkers.end());
  std::string empty = FreshDirectory(TempBase(), "kvcontest-catalogue");
  if (empty.empty()) return "";
  Launch l;
  l.argv = {judge + "/" + checkers[0]};
  l.dir = open(empty.c_str(), O_DIRECTORY | O_CLOEXEC);
  l.cpuSeconds = 10;
  std::string out;
  if (l.dir >= 0) RunToEnd(l, out);
  if (l.dir >= 0) close(l.dir);
  RemoveTree(empty);
  size_t at = out.find("Kvalor error: ");
  if (at == std::string::npos) return "";
  size_t end = out.find('\n', at);
  std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
  while (!line.empty() && line.back() == '\r') line.pop_back();
  return score::ShownText(line);
}

enum LongOption {
  kOptHelp = tools::kLongOnly,
  kOptTask,
  kOptOnly,
  kOptForce,
  kOptNoSandbox,
  kOptWall,
  kOptMemory,
  kOptSummary,
  kOptCsv,
  kOptHtml,
  kOptState,
  kOptBuildTimeout,
  kOptBuildMemory,
  kOptBuildOutput,
};

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kOptHelp},
    {"jobs", required_argument, nullptr, 'j'},
    {"task", required_argument, nullptr, kOptTask},
    {"only", required_argument, nullptr, kOptOnly},
    {"force", no_argument, nullptr, kOptForce},
    {"no-sandbox", no_argument, nullptr, kOptNoSandbox},
    {"wall", no_argument, nullptr, kOptWall},
    {"memory", required_argument, nullptr, kOptMemory},
    {"summary", no_argument, nullptr, kOptSummary},
    {"csv", required_argument, nullptr, kOptCsv},
    {"html", required_argument, nullptr, kOptHtml},
    {"state", required_argument, nullptr, kOptState},
    {"build-timeout", required_argument, nullptr, kOptBuildTimeout},
    {"build-memory", required_argument, nullptr, kOptBuildMemory},
    {"build-output", required_argument, nullptr, kOptBuildOutput},
    {nullptr, 0, nullptr, 0},
};

// What an option without its value needs.
std::string Needs(int wanted) {
  switch (wanted) {
    case 'j':
      return "-j needs a number of jobs";
    case kOptMemory:
      return "--memory needs a number of MiB";
    case kOptBuildTimeout:
      return "--build-timeout needs a number of seconds";
    case kOptBuildMemory:
    case kOptBuildOutput:
      return std::string(wanted == kOptBuildMemory ? "--build-memory" : "--build-output") +
             " needs a number of MiB";
    default:
      break;
  }
  for (const option* o = kLongOptions; o->name != nullptr; o++)
    if (o->val == wanted) return std::string("--") + o->name + " needs a value";
  return "an option needs a value";
}

// Reads the command line into `o` and `paths`. -1 when it is right, else
// the exit status (0 after --help).
int ReadCommandLine(int argc, char** argv, Options& o, std::vector<std::string>& paths) {
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":hj:", kLongOptions, nullptr)) != -1) {
    std::string v = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'h':
      case kOptHelp:
        return Help();
      case kOptForce:
        o.force = true;
        break;
      case kOptNoSandbox:
        o.noSandbox = true;
        break;
      case kOptWall:
        o.wall = true;
        break;
      case kOptSummary:
        o.summary = true;
        break;
      case 'j': {
        char* end = nullptr;
        long n = strtol(v.c_str(), &end, 10);
        if (v.empty() || *end != '\0' || n < 1 || n > 1024)
          return Wrong("-j needs a number of jobs from 1 to 1024, not '" + v + "'");
        o.jobs = static_cast<int>(n);
        break;
      }
      case kOptMemory: {
        double m;
        if (!PositiveNumber(v, m)) return Wrong("--memory needs a number of MiB, not '" + v + "'");
        o.memory = v;
        break;
      }
      case kOptTask:
      case kOptOnly:
      case kOptCsv:
      case kOptHtml:
      case kOptState:
        if (v.empty()) return Wrong(Needs(c));
        (c == kOptTask   ? o.task
         : c == kOptOnly ? o.only
         : c == kOptCsv  ? o.csv
         : c == kOptHtml ? o.html
                         : o.state) = v;
        break;
      case kOptBuildTimeout:
        if (!PositiveNumber(v, o.buildSeconds)) return Wrong(Needs(c));
        break;
      case kOptBuildMemory:
      case kOptBuildOutput: {
        double& mib = c == kOptBuildMemory ? o.buildMemoryMiB : o.buildOutputMiB;
        if (!PositiveNumber(v, mib) || mib < 1 || mib > 1048576)
          return Wrong(Needs(c) + " from 1 to 1048576, not '" + v + "'");
        break;
      }
      case ':':
        return Wrong(Needs(optopt));
      default:
        return Wrong(tools::RefusedOption(argv, kLongOptions));
    }
  }
  for (int i = optind; i < argc; i++) paths.push_back(argv[i]);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  CloseInheritedOnExec();
  Contest k;
  Options& o = k.opt;
  std::vector<std::string> paths;
  int wrong = ReadCommandLine(argc, argv, o, paths);
  if (wrong >= 0) return wrong;
  if (paths.size() != 2) return Wrong("give the judge directory and the contestants' directory");
  if (!IsDirectory(paths[0])) return Wrong("there is no judge directory '" + paths[0] + "'");
  if (!IsDirectory(paths[1])) return Wrong("there is no contestants' directory '" + paths[1] + "'");
  o.judge = Absolute(paths[0]);
  o.contestants = Absolute(paths[1]);
  if (o.jobs == 0) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    o.jobs = n > 0 ? static_cast<int>(n) : 1;
  }

  // The tasks, their limits and their tests: the checker's own reading of
  // the catalogue, as the scorer reads it. Every entry is judged, or the
  // one --task names.
  k.catalogue = o.judge + "/" + kCatalogueFileName;
  score::Catalogue catalogue = score::ReadCatalogue(k.catalogue, o.task);
  if (!catalogue.ok && (!o.task.empty() || catalogue.names.size() < 2)) {
    std::string error = score::Utf8Text(catalogue.error);
    std::string line = CheckerExplains(o.judge);
    return Unusable(error + (line.empty() ? "" : "\n" + line));
  }
  k.taskNames = catalogue.names;
  // Entries of one name (in any letter case) are one task, the later
  // taking over, as the checker takes them.
  std::vector<std::string> distinct;
  for (const std::string& n : catalogue.names) {
    bool seen = false;
    for (const std::string& w : distinct) seen = seen || SameTask(w, n);
    if (!seen) distinct.push_back(n);
  }
  std::vector<std::string> wanted = distinct;
  if (!o.task.empty()) wanted = {o.task};
  for (const std::string& w : wanted) {
    score::Catalogue one = score::ReadCatalogue(k.catalogue, w);
    if (!one.ok) return Unusable(score::Utf8Text(one.error));
    Task t;
    t.entry = one.task;
    if (t.entry.tests < 1) return Unusable("task " + t.entry.name + " has no tests");
    if (t.entry.name.empty() || t.entry.name.find('/') != std::string::npos ||
        t.entry.name[0] == '.')
      return Unusable("the catalogue's task name '" + score::ShownText(t.entry.name) +
                      "' cannot name files");
    t.checker = o.judge + "/" + t.entry.name + ".exe";
    if (access(t.checker.c_str(), X_OK) != 0)
      return Unusable("no checker installed as " + t.checker +
                      " (make_contest.sh judge ... --checker PATH installs one)");
    k.tasks.push_back(t);
  }

  std::string tools = ToolsDir();
  k.kvrun = tools + "/kvrun";
  k.kvscore = tools + "/kvscore";
  for (const std::string& t : {k.kvrun, k.kvscore})
    if (access(t.c_str(), X_OK) != 0)
      return Unusable("no tool " + t + " (build it, or set KV_TOOLS_DIR)");

  // The runner's options, from what it says it knows. A runner without a
  // sandbox runs every program unsandboxed: that is done only when asked.
  std::string help;
  Launch helpRun;
  helpRun.argv = {k.kvrun, "--help"};
  RunToEnd(helpRun, help);
  bool knowsSandbox = help.find("--no-sandbox") != std::string::npos;
  if (o.noSandbox && knowsSandbox) k.runnerOptions.push_back("--no-sandbox");
  if (!o.noSandbox && !knowsSandbox)
    return Unusable(k.kvrun +
                    " runs programs without a sandbox; give --no-sandbox to judge "
                    "with it all the same");
  if (o.wall) {
    // A runner without --wall measures wall-clock time anyway.
    if (help.find("--wall") != std::string::npos) k.runnerOptions.push_back("--wall");
  }
  if (!o.memory.empty()) {
    if (help.find("--memory") == std::string::npos) return Unusable(k.kvrun + " has no --memory");
    k.runnerOptions.insert(k.runnerOptions.end(), {"--memory", o.memory});
  }
  k.sandbox = !o.noSandbox;
  if (k.sandbox) {
    k.bwrap = sandbox::FindBwrap();
    std::string problem = SandboxProblem(k.bwrap);
    if (!problem.empty())
      return Unusable("cannot make a sandbox for the builds (" + problem +
                      "): install Debian's bubblewrap, or give --no-sandbox");
  } else {
    fprintf(stderr,
            "kvcontest: warning: --no-sandbox: every build and run can read and write "
            "whatever this user can, the judge directory included\n");
  }

  // The state directory: the organiser's, never a contestant's. What an
  // earlier kvcontest kept among the contestants is never read again.
  if (o.state.empty()) o.state = DefaultStateDirectory(o.contestants);
  std::string why;
  k.state = OpenStateDirectory(o.state, o.contestants, why);
  if (k.state < 0) return Unusable(why);
  if (o.csv.empty()) o.csv = o.state + "/results.csv";
  if (o.html.empty()) o.html = o.state + "/results.html";
  // The scorer runs in CONTESTANTS_DIR; the page's name is the organiser's,
  // as given from here.
  if (o.html[0] != '/') {
    char* here = getcwd(nullptr, 0);
    if (here == nullptr) return Unusable("cannot name the current directory: " + Errno());
    o.html = std::string(here) + "/" + o.html;
    free(here);
  }

  struct stat catalogueStat;
  stat(k.catalogue.c_str(), &catalogueStat);
  for (Task& t : k.tasks) {
    struct stat checkerStat;
    stat(t.checker.c_str(), &checkerStat);
    t.judgeIdentity = Identity(checkerStat) + " " + Identity(catalogueStat) + " " +
                      LimitText(t.entry.limit) + " " + std::to_string(t.entry.tests);
    t.judgeIdentity += k.sandbox ? " sandbox" : " no-sandbox";
    for (const std::string& r : k.runnerOptions) t.judgeIdentity += " " + r;
  }
  // Each task's records in a directory of its own, also of the tasks this
  // run does not judge (--task), whose lines the builds file keeps.
  for (const std::string& n : distinct) {
    score::Catalogue one = score::ReadCatalogue(k.catalogue, n);
    std::string name = one.ok ? one.task.name : n;
    if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') continue;
    if (mkdirat(k.state, name.c_str(), 0700) != 0 && errno != EEXIST)
      return Unusable("cannot make " + o.state + "/" + name + ": " + Errno());
    int fd = openat(k.state, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Unusable("cannot use " + o.state + "/" + name + ": " + Errno());
    k.taskStates.push_back({name, fd});
    for (Task& t : k.tasks)
      if (t.entry.name == name) t.state = fd;
  }

  // The contestants, in the order of their names.
  int all = open(o.contestants.c_str(), O_DIRECTORY | O_CLOEXEC);
  DIR* d = all >= 0 ? fdopendir(all) : nullptr;
  if (d == nullptr) return Unusable("cannot read " + o.contestants + ": " + Errno());
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (e->d_name[0] == '.') continue;
    if (fstatat(all, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
      k.contestants.push_back(e->d_name);
  }
  std::sort(k.contestants.begin(), k.contestants.end());
  if (k.contestants.empty()) {
    closedir(d);
    return Unusable("no contestant's directory in " + o.contestants);
  }
  if (!o.only.empty() &&
      std::find(k.contestants.begin(), k.contestants.end(), o.only) == k.contestants.end()) {
    closedir(d);
    return Wrong("--only: no contestant's directory '" + score::ShownText(o.only) + "' in " +
                 o.contestants);
  }
  for (const std::string& n : k.contestants) {
    if (!o.only.empty() && n != o.only) continue;
    int dir = openat(all, n.c_str(), O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) continue;
    for (size_t t = 0; t < k.tasks.size(); t++) {
      Judging c;
      c.name = n;
      c.task = t;
      c.dir = dir;
      k.all.push_back(c);
    }
  }
  closedir(d);
  if (k.all.empty())
    return Unusable("no contestant's directory in " + o.contestants + " can be opened");

  // Every process a run leaves behind becomes kvcontest's, to be ended.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  if (!CatchStopSignals()) return Unusable("cannot make a pipe: " + Errno());

  k.scratch = FreshDirectory(TempBase(), "kvcontest");
  if (k.scratch.empty())
    return Unusable("cannot make a directory under " + TempBase() + ": " + Errno());
  k.tty = isatty(2) != 0;
  int runs = 0;
  for (const Task& t : k.tasks) runs += t.entry.tests;
  fprintf(stderr, "kvcontest: %zu contestant%s, %zu task%s (%d tests in all), %d at once\n",
          k.all.size() / k.tasks.size(), k.all.size() == k.tasks.size() ? "" : "s",
          k.tasks.size(), k.tasks.size() == 1 ? "" : "s", runs, o.jobs);
  bool complete = RunAll(k);
  RemoveTree(k.scratch);
  if (!complete) return StopSignal() == SIGTERM ? 143 : 130;
  if (StopSignal() != 0) {
    // Every contestant is judged and recorded: the next run scores at once.
    fprintf(stderr, "kvcontest: stopped before scoring (%s)\n", strsignal(StopSignal()));
    return StopSignal() == SIGTERM ? 143 : 130;
  }

  PrintTable(k);
  bool scored = Score(k);
  bool everyone = true;
  for (const Judging& c : k.all)
    everyone = everyone && (c.outcome == Outcome::kJudged || c.outcome == Outcome::kSkipped ||
                            c.outcome == Outcome::kNoProgram || c.outcome == Outcome::kBuildFailed);
  return scored && everyone ? 0 : 1;
}
