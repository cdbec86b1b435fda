// The view program of a task (NAME_view, or the name the task gives it): a
// test and an answer judged by the task's own check and drawn, for the
// organiser and for the results page. The same for every task: the check is
// kTask's, the picture kTaskView's (programs/view.h).
//
//   NAME_view [-o FILE] INPUT [ANSWER]
//   NAME_view --page [PREFIX INPUT OUTPUT]...
//   NAME_view --verdicts
//
// The first form draws the full picture. ANSWER is a contestant's output
// ("-": standard input); it lies where the contestant may have planted
// anything, so it is opened as a contest run opens an output: a link, FIFO,
// device, directory or file of more than one name is refused unread, a file
// over 64 MiB is not read. Without ANSWER, or with one that cannot be
// opened, is refused or cannot be read, the test is drawn alone, with the
// verdict (and why, on standard error too). The picture goes to standard
// output, or to FILE with -o. Exit status: 0 when the picture is written,
// whatever the verdict (a test input whose reading ends the check with a
// fatal error is drawn as far as it was read); 1 when there is no picture
// (no test input, the output not writable); 2 for a wrong command line.
//
// A task that draws no picture (kv_add_task without VIEW) has a view
// program all the same: --page and --verdicts serve the results page, the
// page's cells without a picture.
//
// --page judges each test given (the judge's test input, the contestant's
// output, opened as above) again, each in a child process of its own, so
// that a test input that ends the check costs that test's answer alone, and
// writes for each, in order, four fields each ended by a zero byte: "ok" or
// why there is no verdict; the verdict (Windows-1250, as the check recorded
// it); the witness line; and, when PREFIX is not "-", the compact picture
// with PREFIX before its ids. Exit status 0, 1 when the answers could not
// be written.
//
// --verdicts writes the task's verdict rows and then the framework's, one a
// line: the class's number (kvalor/verdict.h), 1 when a number follows the
// text, and the text in hexadecimal. The results page sorts a grade file's
// verdicts by them.
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kvalor/kvalor.h"
#include "kvalor/task.h"
#include "programs/view.h"
#include "tools/grade_file.h"
#include "tools/tool_options.h"

namespace {

// The program's name in its messages.
std::string gProgram;

// What the command line asked for.
const char* gInputPath = nullptr;
const char* gAnswerPath = nullptr;  // null: no answer given
const char* gOutputPath = nullptr;  // null: standard output
FILE* gOut = nullptr;
PictureRequest gRequest = {};

// The whole help, on standard output for --help and after a wrong command
// line's message on standard error.
void Help(FILE* to) {
  fprintf(to, "usage: %s [-o FILE] INPUT [ANSWER]\n\n", gProgram.c_str());
  for (int32_t i = 0; i < kTaskView.HelpLineCount; i++) fprintf(to, "%s\n", kTaskView.HelpLines[i]);
  fprintf(to,
          "\n"
          "  -o FILE, --output FILE\n"
          "            write the picture to FILE instead of standard output\n"
          "  --help    show this text\n"
          "\n"
          "Exit status: 0 picture written, 1 no picture (no test input, output not\n"
          "writable), 2 wrong command line.\n");
}

void Draw() { kTaskView.WritePicture(gOut, gRequest); }

// Ends the run once the picture is out: 0 when all of it was written.
[[noreturn]] void FinishPicture() {
  bool ok = fflush(gOut) == 0 && ferror(gOut) == 0;
  if (gOutputPath != nullptr) ok = fclose(gOut) == 0 && ok;
  if (!ok) {
    fprintf(stderr, "%s: the picture could not be written%s%s\n", gProgram.c_str(),
            gOutputPath != nullptr ? " to " : "", gOutputPath != nullptr ? gOutputPath : "");
    EndRun(1);
  }
  EndRun(0);
}

// A fatal error of the check (a malformed test input, an overflowing
// product): what was read is drawn, with the error as the verdict.
void DrawOnFatal(uint16_t number) {
  if (!kTask.NoteFatal(number)) return;
  Draw();
  FinishPicture();
}

[[noreturn]] void Fail(const char* what, const char* path) {
  fprintf(stderr, "%s: %s%s\n", gProgram.c_str(), what, path);
  EndRun(1);
}

[[noreturn]] void UsageError(const char* what) {
  fprintf(stderr, "%s: %s\n", gProgram.c_str(), what);
  Help(stderr);
  EndRun(2);
}

// True when both paths name one existing file.
bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

ByteString VerdictOfItemOne() {
  const VerdictText& v = Task.Messages[1][1];
  ByteString verdict;
  verdict.Length = v.Length;
  memcpy(verdict.Bytes, v.Bytes, v.Length);
  return verdict;
}

[[noreturn]] void DrawOne() {
  // A task without a picture still judges for the page; it has nothing to
  // draw here.
  if (kTaskView.WritePicture == nullptr) Fail("this task draws no picture of a test: ", kTask.Name);
  gRequest.Layout = kPictureFull;
  gRequest.IdPrefix = "";
  gRequest.InputName = gInputPath;
  gRequest.AnswerName = gAnswerPath;

  // The answer: a contestant's file, opened as a contest run opens one (a
  // regular file under its only name, at most the framework's bound, never
  // a link, FIFO or device, decided without waiting on it); standard input
  // ("-"), which the user gives by hand; or, when none is given, an empty
  // one, so that the test is read and judged by the same steps.
  OneTestState state;
  if (gAnswerPath == nullptr)
    state = PrepareOneTest(gInputPath, "/dev/null");
  else if (strcmp(gAnswerPath, "-") == 0)
    state = PrepareOneTest(gInputPath, "");
  else
    state = PrepareGuardedTest(gInputPath, gAnswerPath);
  const char* answer = gAnswerPath == nullptr ? "/dev/null" : gAnswerPath;
  if (state == kOneTestPathTooLong) Fail("a path is longer than 255 bytes: ", answer);
  if (state == kOneTestNoInput) Fail("cannot open the test input ", gInputPath);
  // What stands at the answer's name, told from the name alone.
  std::string refusal;
  if (state == kOneTestRefused) {
    refusal = score::WhatStandsAt(gAnswerPath);
    gRequest.MissingWhy = refusal.c_str();
  }
  if (state == kOneTestTooLarge)
    gRequest.MissingWhy = "it is larger than the 64 MiB the checker reads: it is not read";
  if (gRequest.MissingWhy != nullptr)
    fprintf(stderr, "%s: the answer %s is not read: %s; the test is drawn alone\n",
            gProgram.c_str(), gAnswerPath, gRequest.MissingWhy);
  if (state == kOneTestNoOutput || state == kOneTestRefused || state == kOneTestTooLarge) {
    gRequest.AnswerMissing = true;
    gRequest.MissingVerdict = VerdictOfItemOne();
    CloseText(InputFile);
    TakeErrorNumber();
    if (PrepareOneTest(gInputPath, "/dev/null") != kOneTestReady)
      Fail("cannot open the test input ", gInputPath);
  }

  if (gOutputPath != nullptr) {
    if (SameFile(gOutputPath, gInputPath) ||
        (gAnswerPath != nullptr && SameFile(gOutputPath, gAnswerPath)))
      Fail("the picture would overwrite its own test or answer: ", gOutputPath);
    gOut = fopen(gOutputPath, "wb");
    if (gOut == nullptr) Fail("cannot write ", gOutputPath);
  } else {
    gOut = stdout;
  }

  SetFatalHandler(DrawOnFatal);
  kTask.Check();
  Draw();
  FinishPicture();
}

// ---- the results page's answers ---------------------------------------------------

// Where a child writes its answer, and whether it draws.
FILE* gChildOut = nullptr;
const char* gChildPrefix = nullptr;  // null: no picture

void ChildField(const ByteString& text) {
  fwrite(text.Bytes, 1, static_cast<size_t>(text.Length), gChildOut);
  fputc('\0', gChildOut);
}

[[noreturn]] void ChildReport() {
  ChildField(VerdictOfItemOne());
  ChildField(kTask.WitnessLine());
  if (gChildPrefix != nullptr) {
    PictureRequest request = {};
    request.Layout = kPictureCompact;
    request.IdPrefix = gChildPrefix;
    if (kTaskView.WritePicture != nullptr) kTaskView.WritePicture(gChildOut, request);
  }
  fflush(gChildOut);
  _exit(ferror(gChildOut) ? 1 : 0);
}

void ChildFatal(uint16_t number) {
  kTask.NoteFatal(number);
  ChildReport();
}

// In the child: one test judged, its verdict, witness and picture on `fd`.
[[noreturn]] void JudgeInChild(int fd, const char* input, const char* output) {
  // A fatal report of the framework goes to standard output: never into
  // the page's answers.
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) dup2(null, 1);
  gChildOut = fdopen(fd, "wb");
  if (gChildOut == nullptr) _exit(1);
  OneTestState state = PrepareGuardedTest(input, output);
  if (state != kOneTestReady) {
    ChildField(VerdictOfItemOne());
    std::string why = state == kOneTestNoInput    ? "the test input cannot be opened"
                      : state == kOneTestNoOutput ? "the output is no longer there"
                      : state == kOneTestTooLarge ? "the output is larger than 64 MiB"
                      : state == kOneTestRefused
                          ? "the output is not read: " + score::WhatStandsAt(output)
                          : "a path is longer than 255 bytes";
    ChildField(StrFromC(why.substr(0, kMaxStringLength).c_str()));
    fflush(gChildOut);
    _exit(0);
  }
  SetFatalHandler(ChildFatal);
  kTask.Check();
  ChildReport();
}

// One test judged in a child: its three fields, or why there are none.
bool JudgeAgain(const char* prefix, const char* input, const char* output, std::string& fields,
                std::string& failure) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure = "no pipe for the check's run";
    return false;
  }
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    failure = "the check's run could not be started";
    return false;
  }
  if (pid == 0) {
    close(fds[0]);
    gChildPrefix = strcmp(prefix, "-") == 0 ? nullptr : prefix;
    JudgeInChild(fds[1], input, output);
  }
  close(fds[1]);
  std::string bytes;
  char chunk[65536];
  const size_t kMostAnswer = 4u << 20;  // a compact picture is far smaller
  for (;;) {
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (bytes.size() < kMostAnswer) bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  size_t first = bytes.find('\0');
  size_t second = first == std::string::npos ? first : bytes.find('\0', first + 1);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos) {
    failure = "the check's run ended without a verdict";
    return false;
  }
  // The picture's field ends where the child's answer ends.
  fields = bytes;
  if (fields.back() != '\0' || fields.size() == second + 1) fields.push_back('\0');
  return true;
}

[[noreturn]] void Page(int count, char** triples) {
  if (count % 3 != 0) UsageError("--page takes PREFIX INPUT OUTPUT for each test");
  for (int i = 0; i < count; i += 3) {
    std::string fields, failure;
    if (JudgeAgain(triples[i], triples[i + 1], triples[i + 2], fields, failure)) {
      fwrite("ok", 1, 3, stdout);
      fwrite(fields.data(), 1, fields.size(), stdout);
    } else {
      fwrite(failure.c_str(), 1, failure.size() + 1, stdout);
      fwrite("\0\0\0", 1, 3, stdout);
    }
  }
  EndRun(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
}

void PutRows(const VerdictRow* rows, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    printf("%d %d ", static_cast<int>(rows[i].Class), rows[i].Numbered ? 1 : 0);
    for (const char* p = rows[i].Text; *p != '\0'; p++)
      printf("%02x", static_cast<unsigned>(static_cast<uint8_t>(*p)));
    printf("\n");
  }
}

[[noreturn]] void Verdicts() {
  PutRows(kTask.Verdicts, kTask.VerdictCount);
  PutRows(kFrameworkVerdicts, kFrameworkVerdictCount);
  EndRun(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  gProgram = kTaskView.Program != nullptr ? kTaskView.Program : std::string(kTask.Name) + "_view";
  // The tools' two modes stand first, alone: the page's triples after
  // --page are taken as they are, whatever their bytes.
  if (argc >= 2 && strcmp(argv[1], "--page") == 0) Page(argc - 2, argv + 2);
  if (argc == 2 && strcmp(argv[1], "--verdicts") == 0) Verdicts();
  const option options[] = {{"help", no_argument, nullptr, tools::kLongOnly},
                            {"output", required_argument, nullptr, 'o'},
                            {nullptr, 0, nullptr, 0}};
  opterr = 0;
  for (;;) {
    // Options and the two names in any order, as the organiser types them.
    int c = getopt_long(argc, argv, ":ho:", options, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
      case tools::kLongOnly:
        Help(stdout);
        fflush(stdout);
        EndRun(0);
      case 'o': gOutputPath = optarg; break;
      case ':': UsageError("-o needs a file name");
      default: UsageError(tools::RefusedOption(argv, options).c_str());
    }
  }
  int count = argc - optind;
  if (count == 0) UsageError("the test input is missing");
  if (count > 2) UsageError("too many arguments");
  gInputPath = argv[optind];
  gAnswerPath = count == 2 ? argv[optind + 1] : nullptr;
  DrawOne();
}
