// A checker used only by the framework's tests: it walks the tests like any
// checker built on the framework, and for every test it is handed to judge
// it records scripted results and verdicts instead of judging an answer.
//
// The script is verdicts.txt in the current directory (the contestant's
// directory); it may be absent. Each line is
//   <test> <item> <result> <verdict text to the end of the line>
// and applies when that test is handed over: SetResult(item, result) and
// SetMessage(item, text). A test handed over without any script line gets
// result 1 and "HELYES" for item 1. The text "@files" records instead the
// first lines of the contestant's output, the test input and the reference
// output, joined by "|", to show which files the framework opened; the
// text "@points" records the catalogue's points of that item and test; the
// text "@paths" records the four file names of the test, the two beside the
// checker without the checker's directory.
// Lines for test 0 steer the checker itself:
//   0 0 0 @extra    ask for one more test after the last one
//   0 0 0 @return   return from the main program instead of finishing
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kvalor/installation.h"
#include "kvalor/kvalor.h"

const char* CheckerTitle() { return "Test checker with scripted verdicts"; }

namespace {

struct ScriptLine {
  int test;
  int item;
  int result;
  char text[300];
};

const int kMaxScript = 200;
ScriptLine Script[kMaxScript];
int ScriptLength = 0;

void LoadScript() {
  FILE* f = fopen("verdicts.txt", "rb");
  if (f == nullptr) return;
  char line[400];
  while (ScriptLength < kMaxScript && fgets(line, sizeof line, f) != nullptr) {
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
    ScriptLine& s = Script[ScriptLength];
    char* p = line;
    s.test = static_cast<int>(strtol(p, &p, 10));
    s.item = static_cast<int>(strtol(p, &p, 10));
    s.result = static_cast<int>(strtol(p, &p, 10));
    if (*p == ' ') p++;
    snprintf(s.text, sizeof s.text, "%s", p);
    ScriptLength++;
  }
  fclose(f);
}

bool HasDirective(const char* directive) {
  for (int i = 0; i < ScriptLength; i++)
    if (Script[i].test == 0 && strcmp(Script[i].text, directive) == 0) return true;
  return false;
}

ByteString FirstLine(TextFile& file) {
  ByteString line;
  ReadLine(file, line);
  CheckErrorNumber();
  return line;
}

ByteString OpenedFiles() {
  ByteString bar = StrFromC("|");
  ByteString text = StrConcat(FirstLine(OutputFile), bar);
  text = StrConcat(text, FirstLine(InputFile));
  text = StrConcat(text, bar);
  return StrConcat(text, FirstLine(ExpectedFile));
}

ByteString TestPaths() {
  ByteString bar = StrFromC("|");
  int32_t dir = CheckerDir.Length;
  ByteString text = StrConcat(StrCopy(InputPath, dir + 1, 255), bar);
  text = StrConcat(text, StrCopy(ExpectedPath, dir + 1, 255));
  text = StrConcat(text, bar);
  text = StrConcat(text, OutputPath);
  text = StrConcat(text, bar);
  return StrConcat(text, TimePath);
}

void JudgeCurrentTest() {
  bool scripted = false;
  for (int i = 0; i < ScriptLength; i++) {
    const ScriptLine& s = Script[i];
    if (s.test != CurrentTest) continue;
    scripted = true;
    SetResult(s.item, s.result);
    if (strcmp(s.text, "@files") == 0)
      SetMessage(s.item, OpenedFiles());
    else if (strcmp(s.text, "@paths") == 0)
      SetMessage(s.item, TestPaths());
    else if (strcmp(s.text, "@points") == 0)
      SetMessage(s.item, IntToText(Task.Points[s.item][CurrentTest]));
    else
      SetMessage(s.item, StrFromC(s.text));
  }
  if (!scripted) {
    SetResult(1, 1);
    SetMessage(1, StrFromC("HELYES"));
  }
}

}  // namespace

void CheckerMain() {
  LoadScript();
  for (int32_t t = 1; t <= NumTests; t++)
    if (NextTest()) JudgeCurrentTest();
  if (HasDirective("@extra") && NextTest()) JudgeCurrentTest();
  if (HasDirective("@return")) return;
  Finish();
}
