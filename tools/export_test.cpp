// The Kattis problem package made from the example contest: its layout and
// files, the output and input validators built from the package alone and
// run as a judging system runs them, and the export's refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/escape.h"

namespace {

const std::string kRoot = PROJECT_ROOT;
const std::string kExport = kRoot + "/tools/export_kattis.sh";
const std::string kToolsEnv = std::string("KV_TOOLS_DIR=") + TOOLS_DIR;
const char kIds[] = "123456789abcdefghijk";

std::string WithoutCr(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); i++)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The format's rule for every file and directory name:
// ^[a-zA-Z0-9_][a-zA-Z0-9_.-]{0,254}$
bool AllowedName(const std::string& name) {
  auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  if (name.empty() || name.size() > 255 || !plain(name[0])) return false;
  for (char c : name)
    if (!plain(c) && c != '.' && c != '-') return false;
  return true;
}

bool Executable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One judge directory of the example contest and its package, made once for
// all tests of the suite.
class ExampleExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = MakeTempDir();
    judge_ = root_ + "/judge";
    ChildResult made = RunProgram({"env", std::string("KV_TOOLS_DIR=") + TOOLS_DIR, "bash",
                                   kRoot + "/tools/make_contest.sh", "judge", judge_},
                                  root_);
    ASSERT_TRUE(made.exited && made.status == 0);
    ChildResult exported = RunProgram(
        {"env", kToolsEnv, "bash", kExport, "--examples", judge_, root_ + "/out"}, root_);
    ASSERT_TRUE(exported.exited);
    ASSERT_EQ(exported.status, 0);
    pkg_ = root_ + "/out/harom";
    ASSERT_EQ(exported.output, pkg_ + "\n");
  }
  static void TearDownTestSuite() { RemoveTree(root_); }

  // A validator program copied out of the package alone and built there by
  // its build script; true when `run` is there afterwards.
  static bool BuildAlone(const std::string& program, std::string& dir) {
    dir = MakeTempDir() + "/" + program.substr(program.rfind('/') + 1);
    RunProgram({"cp", "-r", pkg_ + "/" + program, dir}, root_);
    ChildResult built = RunProgram({"./build"}, dir);
    return built.exited && built.status == 0 && Executable(dir + "/run");
  }

  static std::string root_, judge_, pkg_;
};
std::string ExampleExport::root_, ExampleExport::judge_, ExampleExport::pkg_;

TEST_F(ExampleExport, MetadataNamesTheFormatTheValidationAndTheTimeLimit) {
  std::vector<std::string> yaml;
  for (const std::string& line : Lines(ReadFile(pkg_ + "/problem.yaml")))
    if (!line.empty() && line[0] != '#') yaml.push_back(line);
  // The uuid kept in the judge directory, made by the export.
  std::string uuid = WithoutCr(ReadFile(judge_ + "/HAROM.uuid"));
  ASSERT_EQ(uuid.size(), 37u);
  uuid.pop_back();
  EXPECT_EQ(yaml, (std::vector<std::string>{"problem_format_version: legacy", "name: HAROM",
                                            "uuid: " + uuid, "license: unknown",
                                            "validation: custom"}));
  // The catalogue's 1.0 seconds.
  EXPECT_EQ(ReadFile(pkg_ + "/.timelimit"), "1\n");
  EXPECT_NE(ReadFile(pkg_ + "/problem_statement/problem.en.tex").find("\\problemname{HAROM}"),
            std::string::npos);
}

TEST_F(ExampleExport, EveryTestBecomesASecretCaseWithLineFeedsOnly) {
  for (int k = 1; k <= 20; k++) {
    SCOPED_TRACE(k);
    char num[3];
    snprintf(num, sizeof num, "%02d", k);
    std::string base = pkg_ + "/data/secret/" + num;
    std::string in = ReadFile(base + ".in");
    std::string ans = ReadFile(base + ".ans");
    EXPECT_EQ(in, WithoutCr(ReadFile(judge_ + "/HAROM.be" + kIds[k - 1])));
    EXPECT_EQ(ans, WithoutCr(ReadFile(judge_ + "/HAROM.ki" + kIds[k - 1])));
    EXPECT_EQ(in.find('\r'), std::string::npos);
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in.back(), '\n');
  }
  EXPECT_FALSE(FileExists(pkg_ + "/data/secret/21.in"));
}

// The sample is a test of its own, none of the secret ones, with the
// reference solver's answer, and a sound test by the input validator.
TEST_F(ExampleExport, TheSampleIsNoSecretTest) {
  std::string sample = ReadFile(pkg_ + "/data/sample/01.in");
  ASSERT_FALSE(sample.empty());
  for (int k = 1; k <= 20; k++) {
    char num[3];
    snprintf(num, sizeof num, "%02d", k);
    EXPECT_NE(sample, ReadFile(pkg_ + "/data/secret/" + num + ".in")) << num;
  }
  ProgramRun solved =
      RunProgramFull({std::string(TOOLS_DIR) + "/solve_triangle"}, root_, sample);
  EXPECT_EQ(solved.status, 0);
  EXPECT_EQ(WithoutCr(solved.output), ReadFile(pkg_ + "/data/sample/01.ans"));
  EXPECT_EQ(sample.find('\r'), std::string::npos);
}

TEST_F(ExampleExport, SubmissionsAndProgramsStandWhereTheFormatLooksForThem) {
  for (const char* path : {"submissions/accepted/solve_triangle/solve_triangle.cpp",
                           "submissions/accepted/solve_triangle/triangle_data.cpp",
                           "submissions/accepted/solve_triangle/triangle_data.h",
                           "submissions/accepted/solve_triangle/geom.h",
                           "submissions/wrong_answer/wrong.cpp",
                           "submissions/time_limit_exceeded/slow.cpp",
                           "submissions/run_time_error/crash.cpp",
                           "output_validators/triangle_validator/door_kattis.cpp",
                           "input_validators/triangle_input/triangle_input.cpp"}) {
    EXPECT_TRUE(FileExists(pkg_ + "/" + path)) << path;
  }
  EXPECT_TRUE(Executable(pkg_ + "/output_validators/triangle_validator/build"));
  EXPECT_TRUE(Executable(pkg_ + "/input_validators/triangle_input/build"));
  // DOMjudge takes a validator's files by their base names: no subdirectory.
  for (const char* program :
       {"output_validators/triangle_validator", "input_validators/triangle_input"}) {
    ChildResult dirs = RunProgram({"find", program, "-mindepth", "1", "-type", "d"}, pkg_);
    EXPECT_EQ(dirs.output, "") << program;
  }
  // The solver's include path fits its flat directory.
  std::string solver = ReadFile(pkg_ + "/submissions/accepted/solve_triangle/solve_triangle.cpp");
  EXPECT_NE(solver.find("#include \"triangle_data.h\""), std::string::npos);
  EXPECT_EQ(solver.find("tools/"), std::string::npos);
}

// problemtools' command line for a C++ submission (its languages.yaml),
// over the submission's sources; `-static` and what goes with it only
// where the system's static libraries are there.
std::vector<std::string> JudgesCompileLine(bool staticLink, const std::vector<std::string>& files) {
  std::vector<std::string> line = {"g++", "-g", "-O2", "-std=gnu++23"};
  if (staticLink) line.push_back("-static");
  line.insert(line.end(), {"-o", "submission"});
  line.insert(line.end(), files.begin(), files.end());
  line.push_back("-lrt");
  if (staticLink)
    line.insert(line.end(), {"-Wl,--whole-archive", "-lpthread", "-Wl,--no-whole-archive"});
  return line;
}

// Whether a program links statically here: Debian's libc6-dev and
// libstdc++-*-dev hold the static libraries the judging systems link with.
bool CanLinkStatically(const std::string& dir) {
  WriteFile(dir + "/probe.cpp", "#include <cstdio>\nint main() { std::puts(\"\"); }\n");
  ChildResult built = RunProgram({"g++", "-static", "-o", "probe", "probe.cpp"}, dir);
  return built.exited && built.status == 0;
}

// Every submission the package ships, a file or a directory of files in
// submissions/KIND/, built as the judging system builds it: copied alone
// into an empty directory and compiled by the system's own command line
// over its C++ sources (*.cc *.C *.cpp *.cxx *.c++, headers beside them).
// The reference solver built so also answers the sample.
TEST_F(ExampleExport, EverySubmissionBuildsAloneByTheJudgesCommandLine) {
  std::string probe = MakeTempDir();
  bool staticLink = CanLinkStatically(probe);
  RemoveTree(probe);
  if (!staticLink)
    std::cout << "[ NOTE     ] no static C and C++ libraries here: the submissions are linked "
                 "dynamically\n";
  ChildResult found = RunProgram(
      {"find", "submissions", "-mindepth", "2", "-maxdepth", "2", "-printf", "%P\\n"}, pkg_);
  ASSERT_EQ(found.status, 0);
  std::vector<std::string> submissions = Lines(found.output);
  std::sort(submissions.begin(), submissions.end());
  EXPECT_EQ(submissions, (std::vector<std::string>{"accepted/solve_triangle",
                                                   "run_time_error/crash.cpp",
                                                   "time_limit_exceeded/slow.cpp",
                                                   "wrong_answer/wrong.cpp"}));
  for (const std::string& submission : submissions) {
    SCOPED_TRACE(submission);
    std::string dir = MakeTempDir();
    RunProgram({"cp", "-R", pkg_ + "/submissions/" + submission, dir}, dir);
    std::string copy = dir + submission.substr(submission.find('/'));
    std::string work = FileExists(copy + "/.") ? copy : dir;
    ChildResult listed = RunProgram({"find", ".", "-maxdepth", "1", "-type", "f", "-printf",
                                     "%f\\n"},
                                    work);
    std::vector<std::string> sources;
    for (const std::string& f : Lines(listed.output)) {
      for (const char* ext : {".cc", ".C", ".cpp", ".cxx", ".c++"}) {
        std::string e = ext;
        if (f.size() > e.size() && f.compare(f.size() - e.size(), e.size(), e) == 0)
          sources.push_back(f);
      }
    }
    std::sort(sources.begin(), sources.end());
    ASSERT_FALSE(sources.empty());
    ProgramRun built = RunProgramFull(JudgesCompileLine(staticLink, sources), work, "");
    EXPECT_EQ(built.status, 0) << built.errors;
    EXPECT_TRUE(Executable(work + "/submission"));
    if (submission == "accepted/solve_triangle") {
      ProgramRun solved = RunProgramFull({"./submission"}, work,
                                         ReadFile(pkg_ + "/data/sample/01.in"));
      EXPECT_EQ(solved.status, 0);
      EXPECT_EQ(WithoutCr(solved.output), ReadFile(pkg_ + "/data/sample/01.ans"));
    }
    RemoveTree(dir);
  }
}

TEST_F(ExampleExport, EveryNameIsOneTheFormatAllows) {
  ChildResult found = RunProgram({"find", ".", "-mindepth", "1", "-printf", "%f\\n"}, pkg_);
  ASSERT_EQ(found.status, 0);
  std::vector<std::string> names = Lines(found.output);
  EXPECT_GT(names.size(), 60u);
  for (const std::string& name : names) {
    // The format lets .timelimit stand at the top.
    if (name == ".timelimit") continue;
    EXPECT_TRUE(AllowedName(name)) << name;
  }
}

TEST_F(ExampleExport, OutputValidatorBuiltFromThePackageAloneJudgesAsTheChecker) {
  std::string dir;
  ASSERT_TRUE(BuildAlone("output_validators/triangle_validator", dir));
  RunProgram({"mkdir", "feedback"}, dir);
  std::string secret = pkg_ + "/data/secret/";
  // The reference answers are correct.
  for (const char* num : {"01", "07", "20"}) {
    SCOPED_TRACE(num);
    std::string in = secret + num + ".in", ans = secret + num + ".ans";
    ProgramRun run = RunProgramFull({"./run", in, ans, "feedback/"}, dir, ReadFile(ans));
    EXPECT_EQ(run.status, 42);
    EXPECT_EQ(ReadFile(dir + "/feedback/judgemessage.txt"), "HELYES\n");
  }
  // A wrong one: no point has the number 0.
  ProgramRun wrong =
      RunProgramFull({"./run", secret + "03.in", secret + "03.ans", "feedback"}, dir, "0\n");
  EXPECT_EQ(wrong.status, 43);
  EXPECT_EQ(Escape(ReadFile(dir + "/feedback/judgemessage.txt")),
            Escape("HIBA: hib\xC3\xA1s pont sorsz\xC3\xA1m!\n"
                   "the answer 0 is not a point number within 1..8\n"));
  RemoveTree(dir.substr(0, dir.rfind('/')));
}

TEST_F(ExampleExport, InputValidatorBuiltFromThePackageAloneAcceptsEveryTest) {
  std::string dir;
  ASSERT_TRUE(BuildAlone("input_validators/triangle_input", dir));
  for (int k = 1; k <= 20; k++) {
    char num[3];
    snprintf(num, sizeof num, "%02d", k);
    ProgramRun run =
        RunProgramFull({"./run"}, dir, ReadFile(pkg_ + "/data/secret/" + num + ".in"));
    EXPECT_EQ(run.status, 42) << num << ": " << run.errors;
  }
  struct Bad {
    const char* input;
    const char* why;
  };
  for (const Bad& bad : {Bad{"3 1 1 1 2\n0 0\n10 0\n", "the input ends before its last value"},
                         Bad{"3 1 1 1 2\n0 0\n10 0\n0 x\n",
                             "line 4: a value that is no plain decimal integer"},
                         // The package's validator takes the generator's
                         // form alone.
                         Bad{"3 1 1 1 2\n0 0\n10  0\n0 10\n",
                             "line 3: more than one blank between two values"},
                         Bad{"3 1 1 1 2\n0 0\n10 0\n0 10\n\n",
                             "line 5: more follows the last point's line"},
                         Bad{"3 1 1 1 1\n0 0\n10 0\n0 10\n", "a and b are the same point"},
                         Bad{"3 1 1 1 4\n0 0\n10 0\n0 10\n", "a corner is not a point number 1..n"},
                         Bad{"0 1 1 1 2\n", "n is not within 1..100000"},
                         Bad{"3 1 1 1 2\n0 0\n10 0\n0 -1518500250\n",
                             "a coordinate lies beyond +-1518500249"},
                         Bad{"3 1 1 1 2\n0 0\n10 0\n0 10\n4 4\n",
                             "line 5: more follows the last point's line"}}) {
    SCOPED_TRACE(bad.input);
    ProgramRun run = RunProgramFull({"./run"}, dir, bad.input);
    EXPECT_EQ(run.status, 43);
    EXPECT_EQ(run.errors, std::string(bad.why) + "\r\n");
  }
  RemoveTree(dir.substr(0, dir.rfind('/')));
}

// The organiser's own submissions go in as they are, beside the reference
// solver; without --examples no example contestant comes along. Problem
// metadata takes the license asked for.
TEST(ExportSubmissions, OwnSubmissionsAreCopiedAsTheyAre) {
  std::string root = MakeTempDir();
  RunProgram({"mkdir", "-p", "judge", "own/accepted/fast", "own/run_time_error"}, root);
  WriteFile(root + "/judge/verseny.dat", "1\r\nT\r\n2\r\n1\r\n1\r\n5\r\n");
  WriteFile(root + "/judge/T.be1", "3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n");
  WriteFile(root + "/judge/T.ki1", "3\r\n");
  WriteFile(root + "/own/accepted/fast/main.cpp", "int main() { return 0; }\n");
  WriteFile(root + "/own/accepted/fast/util.h", "// helper\n");
  WriteFile(root + "/own/run_time_error/big.py", "raise SystemExit(1)\n");
  ProgramRun run = RunProgramFull({"env", kToolsEnv, "bash", kExport, "--submissions", "own",
                                   "--license", "cc by", "--rights-owner", "The \"Jury\"",
                                   "judge", "out"},
                                  root, "");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string pkg = root + "/out/t";
  EXPECT_EQ(ReadFile(pkg + "/submissions/accepted/fast/main.cpp"), "int main() { return 0; }\n");
  EXPECT_EQ(ReadFile(pkg + "/submissions/accepted/fast/util.h"), "// helper\n");
  EXPECT_EQ(ReadFile(pkg + "/submissions/run_time_error/big.py"), "raise SystemExit(1)\n");
  EXPECT_TRUE(FileExists(pkg + "/submissions/accepted/solve_triangle/solve_triangle.cpp"));
  EXPECT_FALSE(FileExists(pkg + "/submissions/wrong_answer"));
  EXPECT_FALSE(FileExists(pkg + "/submissions/time_limit_exceeded"));
  std::string yaml = ReadFile(pkg + "/problem.yaml");
  EXPECT_NE(yaml.find("\nlicense: cc by\nrights_owner: \"The \\\"Jury\\\"\"\n"), std::string::npos)
      << yaml;
  EXPECT_EQ(ReadFile(pkg + "/.timelimit"), "2\n");

  // A second export of the task keeps its uuid.
  std::string uuid = ReadFile(root + "/judge/T.uuid");
  ProgramRun again =
      RunProgramFull({"env", kToolsEnv, "bash", kExport, "judge", "out2"}, root, "");
  ASSERT_EQ(again.status, 0) << again.errors;
  EXPECT_EQ(ReadFile(root + "/judge/T.uuid"), uuid);
  std::string id = WithoutCr(uuid);
  id.pop_back();
  EXPECT_NE(ReadFile(root + "/out2/t/problem.yaml").find("\nuuid: " + id + "\n"),
            std::string::npos);
  RemoveTree(root);
}

// What the export refuses in its arguments and submissions, before it makes
// anything.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;  // the whole command line after the script
  int status;
  std::string error;  // a part of the standard error
};

void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ExportArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ExportArguments, RefuseAndMakeNothing) {
  const ArgumentCase& c = GetParam();
  std::string root = MakeTempDir();
  RunProgram({"mkdir", "-p", "judge", "own/accepted", "own/notes"}, root);
  WriteFile(root + "/judge/verseny.dat", "1\r\nT\r\n2\r\n1\r\n1\r\n5\r\n");
  WriteFile(root + "/judge/T.be1", "3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n");
  WriteFile(root + "/judge/T.ki1", "3\r\n");
  WriteFile(root + "/plain", "not a directory\n");
  std::vector<std::string> argv = {"env", kToolsEnv, "bash", kExport};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  ProgramRun run = RunProgramFull(argv, root, "");
  EXPECT_EQ(run.status, c.status);
  EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
  EXPECT_EQ(run.output, "");
  EXPECT_FALSE(FileExists(root + "/out/t"));
  RemoveTree(root);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportArguments,
    ::testing::Values(
        ArgumentCase{"UnknownOption", {"--zip", "judge", "out"}, 2, "unknown option '--zip'"},
        ArgumentCase{"SubmissionsWithoutValue", {"judge", "out", "--submissions"}, 2,
                     "--submissions needs a value"},
        ArgumentCase{"TooManyArguments", {"judge", "out", "T", "more"}, 2,
                     "takes JUDGE_DIR, OUTDIR and at most a TASK, not 4 arguments"},
        ArgumentCase{"SubmissionsNoDirectory", {"--submissions", "plain", "judge", "out"}, 2,
                     "--submissions plain is no directory"},
        ArgumentCase{"SubmissionsOfAnUnknownKind", {"--submissions", "own", "judge", "out"}, 1,
                     "own/notes is none of the submission kinds"},
        ArgumentCase{"UnknownLicense", {"--license", "gpl", "judge", "out"}, 2,
                     "the license 'gpl' is none of: unknown, public domain"},
        ArgumentCase{"LicenseWithoutOwner", {"--license", "permission", "judge", "out"}, 2,
                     "the license permission needs --rights-owner"},
        ArgumentCase{"PublicDomainWithOwner",
                     {"--license", "public domain", "--rights-owner", "X", "judge", "out"}, 2,
                     "a license of public domain takes no rights owner"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) {
      return std::string(info.param.name);
    });

// The help: the synopsis, on standard output, status 0.
TEST(ExportHelp, HelpGoesToTheStandardOutput) {
  for (const char* option : {"--help", "-h"}) {
    ProgramRun run = RunProgramFull({"bash", kExport, option}, kRoot, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.rfind("usage: tools/export_kattis.sh [--submissions DIR] [--examples]", 0),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("JUDGE_DIR/TASK.uuid"), std::string::npos);
  }
}

// ---- the CMS task --------------------------------------------------------------

const std::string kExportCms = kRoot + "/tools/export_cms.sh";

// The example contest as a CMS task of the italy_yaml form: its task.yaml
// exactly, every test numbered from 0 with LF line ends, the door as the
// checker, judging as CMS's checker step runs it.
TEST_F(ExampleExport, CmsTaskOfTheExampleContest) {
  std::string out = root_ + "/cms";
  WriteFile(root_ + "/statement.pdf", "%PDF-1.4 a statement\n");
  ProgramRun run = RunProgramFull({"env", kToolsEnv, "bash", kExportCms, "--checker",
                                   TRIANGLE_CMS_PATH, "--memory", "512", "--statement",
                                   root_ + "/statement.pdf", judge_, out},
                                  root_, "");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string task = out + "/harom";
  EXPECT_EQ(run.output, task + "\n");
  std::string groups;
  for (int k = 0; k < 20; k++) groups += std::string(k ? ", " : "") + "[5, 1]";
  std::vector<std::string> yaml;
  for (const std::string& line : Lines(ReadFile(task + "/task.yaml")))
    if (!line.empty() && line[0] != '#') yaml.push_back(line);
  EXPECT_EQ(yaml, (std::vector<std::string>{"name: harom", "title: \"HAROM\"", "time_limit: 1",
                                            "memory_limit: 512", "n_input: 20", "infile: \"\"",
                                            "outfile: \"\"", "score_type: GroupMin",
                                            "score_type_parameters: [" + groups + "]",
                                            "public_testcases: \"\"", "token_mode: disabled"}));
  for (int k = 1; k <= 20; k++) {
    SCOPED_TRACE(k);
    std::string n = std::to_string(k - 1);
    EXPECT_EQ(ReadFile(task + "/input/input" + n + ".txt"),
              WithoutCr(ReadFile(judge_ + "/HAROM.be" + kIds[k - 1])));
    EXPECT_EQ(ReadFile(task + "/output/output" + n + ".txt"),
              WithoutCr(ReadFile(judge_ + "/HAROM.ki" + kIds[k - 1])));
  }
  EXPECT_FALSE(FileExists(task + "/input/input20.txt"));
  EXPECT_EQ(ReadFile(task + "/statement/statement.pdf"), "%PDF-1.4 a statement\n");
  ASSERT_TRUE(Executable(task + "/check/checker"));

  // The checker as CMS's checker step calls it, in a directory of its own.
  std::string box = root_ + "/box";
  RunProgram({"mkdir", box}, root_);
  RunProgram({"cp", task + "/check/checker", task + "/input/input4.txt", box}, root_);
  RunProgram({"cp", task + "/output/output4.txt", box + "/correct_output.txt"}, root_);
  WriteFile(box + "/output", ReadFile(task + "/output/output4.txt"));
  ProgramRun judged =
      RunProgramFull({"./checker", "input4.txt", "correct_output.txt", "output"}, box, "");
  EXPECT_EQ(judged.status, 0);
  EXPECT_EQ(judged.output, "1.0\r\n");
  EXPECT_EQ(judged.errors, "HELYES\r\n");

  // Never over an existing task.
  ProgramRun again = RunProgramFull({"env", kToolsEnv, "bash", kExportCms, "--checker",
                                     TRIANGLE_CMS_PATH, judge_, out},
                                    root_, "");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("exists already"), std::string::npos) << again.errors;
}

// Each test's points in the catalogue become its group's score; the
// catalogue's faults are said as for the Kattis package.
TEST(ExportCms, PointsPerTestAndRefusals) {
  std::string root = MakeTempDir();
  RunProgram({"mkdir", "judge"}, root);
  WriteFile(root + "/judge/verseny.dat",
            "1\r\nTri\r\n0.5\r\n2\r\n2\r\n3 4\r\n10 0\r\n");
  for (const char* f : {"Tri.be1", "Tri.be2"})
    WriteFile(root + "/judge/" + f, "3 1 1 1 2\r\n0 0\r\n10 0\r\n0 10\r\n");
  for (const char* f : {"Tri.ki1", "Tri.ki2"}) WriteFile(root + "/judge/" + f, "3\r\n");
  ProgramRun run = RunProgramFull(
      {"env", kToolsEnv, "bash", kExportCms, "--checker", TRIANGLE_CMS_PATH, "judge", "out"},
      root, "");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string yaml = ReadFile(root + "/out/tri/task.yaml");
  EXPECT_NE(yaml.find("\ntime_limit: 0.5\n"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("\nmemory_limit: 256\n"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("\nscore_type_parameters: [[13, 1], [4, 1]]\n"), std::string::npos)
      << yaml;
  EXPECT_FALSE(FileExists(root + "/out/tri/statement"));

  const struct {
    std::vector<std::string> args;
    int status;
    std::string error;
  } refusals[] = {
      {{"--memory", "8", "judge", "o"}, 2, "--memory must be a number of MiB from 16 to 65536"},
      {{"--memory", "1e3", "judge", "o"}, 2, "not '1e3'"},
      {{"--checker", "judge/verseny.dat", "judge", "o"}, 2, "is no program"},
      {{"--statement", "none.pdf", "judge", "o"}, 2, "--statement none.pdf is no file"},
      {{"--checker", TRIANGLE_CMS_PATH, "judge", "o", "Tri", "x"}, 2,
       "takes JUDGE_DIR, OUTDIR and at most a TASK, not 4 arguments"},
      {{"--checker", TRIANGLE_CMS_PATH, "judge", "o", "OTHER"}, 1, "has no entry named OTHER"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.error);
    std::vector<std::string> argv = {"env", kToolsEnv, "bash", kExportCms};
    argv.insert(argv.end(), r.args.begin(), r.args.end());
    ProgramRun refused = RunProgramFull(argv, root, "");
    EXPECT_EQ(refused.status, r.status);
    EXPECT_NE(refused.errors.find(r.error), std::string::npos) << refused.errors;
    EXPECT_FALSE(FileExists(root + "/o"));
  }
  ProgramRun help = RunProgramFull({"bash", kExportCms, "--help"}, root, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: tools/export_cms.sh [--checker PATH]", 0), 0u);
  RemoveTree(root);
}

// A contest of two tasks, the triangle and the hull, made by two calls of
// make_contest.sh: a Kattis package of each task, and one CMS contest whose
// contest.yaml names both; nothing made where one task cannot be.
TEST(ExportContest, EveryTaskBecomesAPackageAndTheContestOneCmsContest) {
  std::string root = MakeTempDir();
  std::string judge = root + "/day1";
  const std::vector<std::vector<std::string>> tasks = {{"--tests", "2"},
                                                       {"--type", "hull", "--tests", "3"}};
  for (const std::vector<std::string>& task : tasks) {
    std::vector<std::string> argv = {"env", kToolsEnv, "bash", kRoot + "/tools/make_contest.sh",
                                     "judge", judge, "--sizes", "5"};
    argv.insert(argv.end(), task.begin(), task.end());
    ProgramRun made = RunProgramFull(argv, root, "");
    ASSERT_EQ(made.status, 0) << made.errors;
  }
  RunProgram({"mkdir", "-p", "subs/HAROM/accepted"}, root);
  WriteFile(root + "/subs/HAROM/accepted/mine.cpp", "int main() { return 0; }\n");
  ProgramRun kattis = RunProgramFull(
      {"env", kToolsEnv, "bash", kExport, "--submissions", "subs", judge, "out"}, root, "");
  ASSERT_EQ(kattis.status, 0) << kattis.errors;
  EXPECT_EQ(kattis.output, "out/harom\nout/burok\n");
  const struct {
    const char* package;
    const char* name;
    int tests;
    const char* validator;
  } packages[] = {{"harom", "HAROM", 2, "triangle_validator"},
                  {"burok", "BUROK", 3, "hull_validator"}};
  for (const auto& p : packages) {
    SCOPED_TRACE(p.package);
    std::string pkg = root + "/out/" + p.package;
    EXPECT_NE(ReadFile(pkg + "/problem.yaml").find(std::string("\nname: ") + p.name + "\n"),
              std::string::npos);
    for (int k = 1; k <= 3; k++)
      EXPECT_EQ(FileExists(pkg + "/data/secret/0" + std::to_string(k) + ".in"), k <= p.tests) << k;
    EXPECT_TRUE(Executable(pkg + "/output_validators/" + p.validator + "/build"));
  }
  EXPECT_TRUE(FileExists(root + "/out/harom/submissions/accepted/mine.cpp"));
  EXPECT_FALSE(FileExists(root + "/out/burok/submissions/accepted/mine.cpp"));
  // Never over an existing package: nothing more is made.
  ProgramRun again = RunProgramFull({"env", kToolsEnv, "bash", kExport, judge, "out"}, root, "");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.errors.find("out/harom exists already"), std::string::npos) << again.errors;

  std::string doors = TRIANGLE_CMS_PATH;
  doors = doors.substr(0, doors.rfind('/'));
  ProgramRun cms = RunProgramFull(
      {"env", kToolsEnv, "bash", kExportCms, "--checker", doors, judge, "cms"}, root, "");
  ASSERT_EQ(cms.status, 0) << cms.errors;
  EXPECT_EQ(cms.output, "cms/day1\ncms/day1/harom\ncms/day1/burok\n");
  std::vector<std::string> yaml;
  for (const std::string& line : Lines(ReadFile(root + "/cms/day1/contest.yaml")))
    if (!line.empty() && line[0] != '#') yaml.push_back(line);
  EXPECT_EQ(yaml, (std::vector<std::string>{"name: day1", "description: \"day1\"",
                                            "token_mode: disabled", "tasks:", "  - harom",
                                            "  - burok", "users: []"}));
  EXPECT_NE(ReadFile(root + "/cms/day1/burok/task.yaml").find("\nname: burok\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(root + "/cms/day1/harom/check/checker"), ReadFile(TRIANGLE_CMS_PATH));
  EXPECT_EQ(ReadFile(root + "/cms/day1/burok/check/checker"), ReadFile(HULL_CMS_PATH));
  EXPECT_TRUE(FileExists(root + "/cms/day1/burok/input/input2.txt"));
  EXPECT_FALSE(FileExists(root + "/cms/day1/burok/input/input3.txt"));

  // A task that cannot be exported: no package, no contest.
  RemoveTree(judge + "/BUROK.ki3");
  ProgramRun broken = RunProgramFull({"env", kToolsEnv, "bash", kExport, judge, "out2"}, root, "");
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.errors.find("BUROK.ki3 does not exist"), std::string::npos) << broken.errors;
  EXPECT_FALSE(FileExists(root + "/out2"));
  broken = RunProgramFull({"env", kToolsEnv, "bash", kExportCms, "--checker", doors, "--contest",
                           "day2", judge, "cms"},
                          root, "");
  EXPECT_EQ(broken.status, 1);
  EXPECT_FALSE(FileExists(root + "/cms/day2"));
  RemoveTree(root);
}

// What the export refuses, and how it picks an entry of a catalogue with
// several.
struct RefusalCase {
  const char* name;
  std::vector<std::string> catalogue;  // lines of verseny.dat
  std::vector<std::string> files;      // test files present
  std::string task;                    // the TASK argument ("" none)
  int status;
  std::string message;  // standard output (the package) or a part of the error
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ExportChoices : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ExportChoices, PickTheEntryOrSayWhatIsWrong) {
  const RefusalCase& c = GetParam();
  std::string root = MakeTempDir();
  RunProgram({"mkdir", "judge"}, root);
  std::string catalogue;
  for (const std::string& line : c.catalogue) catalogue += line + "\r\n";
  WriteFile(root + "/judge/verseny.dat", catalogue);
  for (const std::string& f : c.files) WriteFile(root + "/judge/" + f, "1 0 0 1 1\r\n");
  std::vector<std::string> argv = {"env", kToolsEnv, "bash", kExport, "judge", "out"};
  if (!c.task.empty()) argv.push_back(c.task);
  ProgramRun run = RunProgramFull(argv, root, "");
  EXPECT_EQ(run.status, c.status) << run.errors;
  if (c.status == 0) {
    EXPECT_EQ(run.output, c.message);
    // Never over an existing package.
    ProgramRun again = RunProgramFull(argv, root, "");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.errors.find("exists already"), std::string::npos) << again.errors;
  } else {
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
  RemoveTree(root);
}

const std::vector<std::string> kTwoEntries = {"2", "Tri", "0.5", "1", "1", "5",
                                              "OTHER", "2", "1", "1", "3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportChoices,
    ::testing::Values(
        RefusalCase{"OneEntry", {"1", "Tri-2", "2.5", "1", "1", "5"}, {"Tri-2.be1", "Tri-2.ki1"},
                    "", 0, "out/tri2\n"},
        RefusalCase{"EntryByNameInAnyCase", kTwoEntries, {"Tri.be1", "Tri.ki1"}, "tRI", 0,
                    "out/tri\n"},
        // Without TASK, every task: each entry's files are checked first.
        RefusalCase{"SeveralEntriesEveryOneChecked", kTwoEntries, {"Tri.be1", "Tri.ki1"}, "", 1,
                    "judge/OTHER.be1 does not exist"},
        RefusalCase{"NoSuchEntry", kTwoEntries, {}, "NONE", 1, "no entry named NONE"},
        RefusalCase{"MissingReferenceOutput", kTwoEntries, {"Tri.be1"}, "TRI", 1,
                    "judge/Tri.ki1 does not exist"},
        // The catalogue's values as the checker reads them, each checked.
        RefusalCase{"BadTimeLimit", {"1", "T", "$1", "1", "1", "5"}, {"T.be1", "T.ki1"}, "", 1,
                    "judge/verseny.dat: entry 1: the time limit is not a valid number"},
        RefusalCase{"InfiniteTimeLimit", {"1", "T", "1e400", "1", "1", "5"}, {"T.be1", "T.ki1"},
                    "", 1, "the time limit of T is beyond the range of a double"},
        RefusalCase{"ZeroTimeLimit", {"1", "T", "0", "1", "1", "5"}, {"T.be1", "T.ki1"}, "", 1,
                    "the time limit of T, 0 s, must be more than 0 and at most 86400 s"},
        RefusalCase{"HugeTimeLimit", {"1", "T", "1e5", "1", "1", "5"}, {"T.be1", "T.ki1"}, "",
                    1, "the time limit of T, 100000 s, must be more than 0 and at most 86400 s"},
        RefusalCase{"TooManyTests", {"1", "T", "1", "21", "1", "5"}, {}, "", 1,
                    "the entry of T has 21 tests and 1 items"},
        RefusalCase{"NoTests", {"1", "T", "1", "0", "1", ""}, {}, "", 1,
                    "the entry of T has 0 tests; a task has 1 to 20"},
        RefusalCase{"NegativePoints", {"1", "T", "1", "1", "1", "-5"}, {"T.be1", "T.ki1"}, "", 1,
                    "item 1 of test 1 has -5 points, not 0..1000000"},
        RefusalCase{"TheCatalogueEndsEarly", {"1", "T", "1", "x"}, {}, "", 1,
                    "the number of tests is not a valid number"},
        RefusalCase{"NameWithoutLetters", {"1", "--", "1", "1", "1", "5"}, {"--.be1", "--.ki1"},
                    "", 1, "no letter or digit"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
