// Draws one test of the triangle task and an answer as a self-contained SVG
// picture, judged by the checker's own reading and check.
//
//   draw_triangle [-o FILE] INPUT [ANSWER]
//
// INPUT is a test input, ANSWER a contestant's output ("-": standard input).
// ANSWER lies where the contestant may have planted anything, so it is
// opened as a contest run opens an output: a link, FIFO, device, directory
// or file of more than one name is refused unread, a file over 64 MiB is
// not read. Without ANSWER, or with one that cannot be opened, is refused
// or cannot be read, the test is drawn alone, with the verdict (and why, on
// standard error too). The picture goes to standard output, or to FILE
// with -o. The drawing itself is triangle_picture's full layout.
//
// The picture, 1600 x 1000 pixels: a header with the verdict and its
// witness line, two square views of 760 pixels side by side, and a legend.
// Left, the whole set: the box around every point and q. Right, the zoom:
// the box around the triangle's corners and q (without a triangle: around
// a, b and q). Each box is widened to a square about its centre, of 1.2
// times its larger extent (at least 2), so a tenth of the extent is margin
// on each side; y points up. Points of the set that fall on one pixel of a
// view are drawn once, so the file holds at most one dot per point and view:
// a test of 100 000 points gives at most 2.5 MB.
//
// Exit status: 0 when the picture is written, whatever the verdict (a test
// input whose reading ends the check with a fatal error is drawn as far as
// it was read); 1 when there is no picture (no test input, the output not
// writable); 2 for a wrong command line.
#include <getopt.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "checker/triangle.h"
#include "kvalor/kvalor.h"
#include <string>

#include "tools/grade_file.h"
#include "tools/tool_options.h"
#include "tools/triangle_picture.h"

namespace {

const char kUsage[] =
    "usage: draw_triangle [-o FILE] INPUT [ANSWER]\n"
    "\n"
    "Draws the test input INPUT and the answer ANSWER (a contestant's output;\n"
    "\"-\" reads it from standard input) as an SVG picture, judged as the checker\n"
    "judges it: every point, q, the corners a and b, the answer's corner c and the\n"
    "triangle, the witness of a wrong answer, the verdict and its witness line.\n"
    "Two views: the whole set, and a zoom on the triangle.\n"
    "Without ANSWER the test is drawn alone.\n"
    "\n"
    "  -o FILE, --output FILE\n"
    "            write the picture to FILE instead of standard output\n"
    "  --help    show this text\n"
    "\n"
    "Exit status: 0 picture written, 1 no picture (no test input, output not\n"
    "writable), 2 wrong command line.\n";

// What the command line asked for.
const char* gInputPath = nullptr;
const char* gAnswerPath = nullptr;   // null: no answer given
const char* gOutputPath = nullptr;   // null: standard output
FILE* gOut = nullptr;
PictureRequest gRequest = {};

void Draw() { WriteTrianglePicture(gOut, gRequest); }

// Ends the run once the picture is out: 0 when all of it was written.
[[noreturn]] void FinishPicture() {
  bool ok = fflush(gOut) == 0 && ferror(gOut) == 0;
  if (gOutputPath != nullptr) ok = fclose(gOut) == 0 && ok;
  if (!ok) {
    fprintf(stderr, "draw_triangle: the picture could not be written%s%s\n",
            gOutputPath != nullptr ? " to " : "", gOutputPath != nullptr ? gOutputPath : "");
    EndRun(1);
  }
  EndRun(0);
}

// A fatal error of the check (a malformed test input, an orientation
// overflow): what was read is drawn, with the error as the verdict.
void DrawOnFatal(uint16_t number) {
  NoteFatalInCheck(number);
  if (LastWitness().Kind != kWitnessFatal) return;
  Draw();
  FinishPicture();
}

[[noreturn]] void Fail(const char* what, const char* path) {
  fprintf(stderr, "draw_triangle: %s%s\n", what, path);
  EndRun(1);
}

[[noreturn]] void UsageError(const char* what) {
  fprintf(stderr, "draw_triangle: %s\n%s", what, kUsage);
  EndRun(2);
}

// True when both paths name one existing file.
bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  const option longOptions[] = {
      {"help", no_argument, nullptr, tools::kLongOnly},
      {"output", required_argument, nullptr, 'o'},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  int c;
  while ((c = getopt_long(argc, argv, ":ho:", longOptions, nullptr)) != -1) {
    if (c == 'h' || c == tools::kLongOnly) {
      fputs(kUsage, stdout);
      fflush(stdout);
      EndRun(0);
    } else if (c == 'o') {
      gOutputPath = optarg;
    } else if (c == ':') {
      UsageError("-o needs a file name");
    } else {
      UsageError(tools::RefusedOption(argv, longOptions).c_str());
    }
  }
  const char* positional[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = optind; i < argc; i++) {
    if (count == 2) UsageError("too many arguments");
    positional[count++] = argv[i];
  }
  if (count == 0) UsageError("the test input is missing");
  gInputPath = positional[0];
  gAnswerPath = positional[1];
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
    fprintf(stderr, "draw_triangle: the answer %s is not read: %s; the test is drawn alone\n",
            gAnswerPath, gRequest.MissingWhy);
  if (state == kOneTestNoOutput || state == kOneTestRefused || state == kOneTestTooLarge) {
    gRequest.AnswerMissing = true;
    const VerdictText& v = Task.Messages[1][1];
    gRequest.MissingVerdict.Length = v.Length;
    memcpy(gRequest.MissingVerdict.Bytes, v.Bytes, v.Length);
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
  CheckTest();
  Draw();
  FinishPicture();
}
