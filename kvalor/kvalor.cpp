// The grading framework: start-up from the task catalogue, the test cycle,
// the contestant-program check and the grade file. All of its state lives
// here, for the whole run.
#include "kvalor/kvalor.h"

#include <string.h>

#include "kvalor/installation.h"
#include "kvalor/run_record.h"

namespace {


// Console lines; scripts read them as they stand, so their spelling and
// spacing must not change.
const char kConsoleNoCatalogue[] = "verseny.dat file does not exist";
const char kConsoleTimeFile[] = "Kvalor error: Time file not found";
const char kConsoleNoInput[] = "Kvalor error:Test input not found";
const char kConsoleNoExpected[] = "Kvalor error:Test outpout not found";
// The checker's own path cannot be used; the run ends with status 1, as
// for a missing catalogue, before anything is read or written.
const char kConsoleOwnFileUnknown[] =
    "Kvalor error: The checker cannot tell its own file; start it by its path";
const char kConsolePathTooLong[] =
    "Kvalor error: The checker's path is too long (at most 244 bytes of directory, 254 in all)";

}  // namespace

ByteString TaskName;
ByteString CheckerDir;
int32_t NumTests;
int32_t CurrentTest;
TaskRec Task;

ByteString TestId;
ByteString InputPath;
ByteString ExpectedPath;
ByteString OutputPath;
ByteString TimePath;
TextFile InputFile;
TextFile ExpectedFile;
TextFile OutputFile;

namespace {

// The time file of the current test, opened by PrepareTest.
RecordFile gTimeFile;
// Open only during LoadTask.
TextFile gCatalogue;
// The catalogue's last entry that matched the task, and whether there was one.
CatalogueEntry gEntry;
bool gMatched = false;
// Opened by CheckProgram only to see that it can be.
RecordFile gProgramFile;
TextFile gGradeFile;

// Writes one console line to the standard output, checked.
void WriteConsoleLine(const char* text) {
  TextFile& out = StdOutput();
  WriteStr(out, StrFromC(text), 0);
  CheckErrorNumber();
  EndLine(out);
  CheckErrorNumber();
}

ByteString SeparatorText() {
  ByteString s;
  s.Length = 1;
  s.Bytes[0] = kPlatformPathSeparator;
  return s;
}

// A verdict text widened to a general byte string, for the writer.
ByteString VerdictAsText(const VerdictText& verdict) {
  ByteString text;
  text.Length = verdict.Length;
  for (int i = 0; i < verdict.Length; i++) text.Bytes[i] = verdict.Bytes[i];
  return text;
}

// The walk's chooser for the checker: the entry whose name, upper-cased,
// equals TaskName as it stands then. After a match that is the matching
// entry's own spelling, not the upper-cased program name: the grade file
// takes that spelling at once, so that a fault later in the catalogue
// removes what stands at the grade file's final name.
CatalogueEntry* TakeMatchingEntry(void*, int32_t, const ByteString& name) {
  if (!StrEqual(StrUpCase(name), TaskName)) return nullptr;
  gMatched = true;
  TaskName = name;
  SetRunProduct(GradeFileName(TaskName));
  return &gEntry;
}

// The matching entry into the record: its limit, counts and points, no
// result, verdict or time yet.
void TakeEntry(const CatalogueEntry& entry) {
  Task.TimeLimit = entry.Limit;
  Task.TestCount = entry.TestCount;
  Task.ItemCount = entry.ItemCount;
  NumTests = Task.TestCount;
  for (int32_t r = 1; r <= Task.ItemCount; r++) {
    for (int32_t t = 1; t <= Task.TestCount; t++) {
      Task.Points[r][t] = entry.Points[r][t];
      Task.Results[r][t] = 0;
      Task.Messages[r][t].Length = 0;
      Task.Kinds[r][t] = nullptr;
      Task.Times[t] = -1;
    }
  }
}

ByteString GradePath() { return GradeFileName(TaskName); }

// Opens a judge's file, assigned by its full path (CheckerDir and the name
// in it), for reading: from the checker's directory as it was fixed at
// start-up, never by that path again, so that a directory on the path the
// checker was started by that is renamed meanwhile cannot lead the open to
// files of someone else's.
void OpenJudgeText(TextFile& file) {
  int32_t at = CheckerDir.Length;
  while (at < file.Name.Length && file.Name.Bytes[at] == kPlatformPathSeparator) at++;
  OpenTextReadBesideProgram(file, StrCopy(file.Name, at + 1, file.Name.Length - at));
}

// The checker's own path names the task and the judge directory, so it is
// taken only whole and only as the platform found it to be the running
// file's (ProgramPathLength): a guess would take the contestant's
// directory for the judge's, and a cut path would make "does not exist" of
// files that exist. The longest names built from it are the test files,
// one byte longer than the path for the doubled separator, and the
// catalogue, the directory and 11 bytes; each must fit in 255 bytes.
void CheckOwnPath() {
  int32_t length = ProgramPathLength();
  if (length < 0) {
    WriteConsoleLine(kConsoleOwnFileUnknown);
    EndRun(1);
  }
  ByteString path = ProgramPath();
  int32_t dir = path.Length;
  while (dir > 0 && path.Bytes[dir - 1] != kPlatformPathSeparator) dir--;
  if (length + 1 > kMaxStringLength || dir + 11 > kMaxStringLength) {
    WriteConsoleLine(kConsolePathTooLong);
    EndRun(1);
  }
}

// The contestant's program <TaskName>.exe must open as a record file, and
// be a regular file where its links end; otherwise the run finishes at once
// with the verdict "HIBA: nincs EXE \xE1llom\xE1ny!" for item 1 of test 1.
// Kept a call of its own, so that a fatal report's call lines show it.
[[gnu::noinline]] void CheckProgram() {
  AssignRecordFile(gProgramFile, StrConcat(TaskName, StrFromC(".exe")));
  // A runner may place the program by a link; what the link leads to must
  // be a regular file all the same, opened for reading only and never read.
  OpenRecordFileGuarded(gProgramFile, 128, kRegularAtEnd);
  if (TakeErrorNumber() != 0) {
    ReportProgramMissing(StrConcat(TaskName, StrFromC(".exe")));
    ReportProgramLetterCase();
    StrAssign(Task.Messages[1][1], kVerdictCapacity,
              StrFromC(kFrameworkVerdicts[kVerdictNoProgram].Text));
    Task.Kinds[1][1] = &kFrameworkVerdicts[kVerdictNoProgram];
    Finish();
  }
  CloseRecordFile(gProgramFile);
  CheckErrorNumber();
}

}  // namespace

CheckerPlace SplitCheckerPath(const ByteString& path) {
  int32_t i = path.Length;
  while (i > 0 && path.Bytes[i - 1] != kPlatformPathSeparator) i--;
  CheckerPlace place;
  place.Dir = StrCopy(path, 1, i);
  place.File = StrCopy(path, i + 1, path.Length - i);
  place.Task = StrUpCase(StrCopy(place.File, 1, place.File.Length - 4));
  const int32_t n = place.File.Length;
  place.HasExtension = n >= 5 && place.File.Bytes[n - 4] == '.';
  return place;
}

void LoadTask() {
  CheckOwnPath();
  CheckerPlace place = SplitCheckerPath(ProgramPath());
  CheckerDir = place.Dir;
  TaskName = place.Task;
  CheckCheckerName(place);
  // A run that ends without its grade file leaves none: from here on a
  // failure removes what stands at the grade file's name as it is then.
  SetRunProduct(GradePath());

  AssignText(gCatalogue, StrConcat(CheckerDir, StrFromC(kCatalogueFileName)));
  OpenJudgeText(gCatalogue);
  if (TakeErrorNumber() != 0) {
    WriteConsoleLine(kConsoleNoCatalogue);
    EndRun(1);
  }

  StartCatalogueNotes(gCatalogue);
  // Every match replaces the one before; the last is the task's. A fault
  // of the catalogue ends the run inside the walk.
  CatalogueFault fault;
  WalkCatalogue(gCatalogue, kCatalogueChecked, TakeMatchingEntry, nullptr, fault);
  if (gMatched) TakeEntry(gEntry);
  CloseText(gCatalogue);
  CheckErrorNumber();
  StopCatalogueNotes();
  ReportTaskNotFound();
  ReportRunInJudgeDirectory();

  // The grade file's name is final now. An earlier or planted grade file
  // goes at once, so that a run killed before it writes its own leaves
  // none, never a stale one that looks complete; a read-only one stays, and
  // then ends the run when the grade file is written, which moves it aside
  // as it ends (EndFiles), so that no grade of another's stands after it.
  RemoveStaleFile(GradePath());

  CheckProgram();
  CurrentTest = 0;
}

namespace {

// Stores the failure verdict of item 1 for the current test.
bool TestFails(FrameworkVerdict verdict) {
  SetVerdict(1, kFrameworkVerdicts[verdict]);
  return false;
}

// The test's identifier and the names of its four files: the judge's two
// in the checker's directory, the contestant's two in the current one.
[[gnu::always_inline]] inline void NameTestFiles() {
  TestId.Length = 1;
  TestId.Bytes[0] = TestIdentifier(CurrentTest);
  ByteString inDir = StrConcat(CheckerDir, SeparatorText());
  InputPath = StrConcat(inDir, TestFileName(TaskName, kTestInput, CurrentTest));
  ExpectedPath = StrConcat(inDir, TestFileName(TaskName, kTestExpected, CurrentTest));
  OutputPath = TestFileName(TaskName, kTestOutput, CurrentTest);
  TimePath = TestFileName(TaskName, kTestTime, CurrentTest);
}

// Reads the time file: its ticks, also into Task.Times (kFailedRunTime for
// a failed run). False, with the verdict and the console line, when it is missing.
// The time file lies in the contestant's directory, where any name may
// have been planted: it counts only as a plain file (no link, one name),
// and anything else is missing. A time file the runner still holds for
// writing is missing too.
[[gnu::always_inline]] inline bool ReadTimeFile(int32_t& ticks) {
  AssignRecordFile(gTimeFile, TimePath);
  OpenRecordFileGuarded(gTimeFile, 4, kPlainFile);
  if (TakeErrorNumber() != 0) {
    WriteConsoleLine(kConsoleTimeFile);
    NoteTimeFileMissing(TimePath);
    return TestFails(kVerdictTimeFile);
  }
  // Two records of 4 bytes, as the file was opened.
  uint8_t bytes[kTimeFileBytes];
  ReadRecord(gTimeFile, bytes, 4);
  CheckErrorNumber();
  ReadRecord(gTimeFile, bytes + 4, 4);
  CheckErrorNumber();
  TimeRecord record = DecodeTimeRecord(bytes);
  ticks = record.Ticks;
  NoteRunStatus(record.Status);
  Task.Times[CurrentTest] = GradeFileTime(record);
  return true;
}

// False, with the verdict, when the run took longer than the limit. A
// failed run is still held to the limit by the ticks it took.
[[gnu::always_inline]] inline bool WithinTimeLimit(int32_t ticks) {
  long double seconds = TicksToSeconds(ticks);
  if (!(static_cast<long double>(Task.TimeLimit) >= seconds))
    return TestFails(kVerdictOverTime);
  return true;
}

// Opens the contestant's output, by the same plain-file rule as the time
// file and bounded by kMaxOutputBytes; false, with the verdict, when it
// cannot be read.
[[gnu::always_inline]] inline bool OpenOutput() {
  AssignText(OutputFile, OutputPath);
  OpenTextReadGuarded(OutputFile, kPlainFile, kMaxOutputBytes);
  uint16_t outputNumber = TakeErrorNumber();
  if (outputNumber == kErrorTooLarge) return TestFails(kVerdictTooLarge);
  if (outputNumber != 0) return TestFails(kVerdictNoOutput);
  return true;
}

// A judge's test file, opened by OpenJudgeText; true when it opened.
bool OpenJudgeTestFile(TextFile& file, const ByteString& path) {
  AssignText(file, path);
  OpenJudgeText(file);
  return TakeErrorNumber() == 0;
}

// Opens the judge's input and expected output; false, with the verdict and
// the console line, for the first that is missing.
[[gnu::always_inline]] inline bool OpenJudgeFiles() {
  if (!OpenJudgeTestFile(InputFile, InputPath)) {
    WriteConsoleLine(kConsoleNoInput);
    return TestFails(kVerdictNoInput);
  }
  if (!OpenJudgeTestFile(ExpectedFile, ExpectedPath)) {
    WriteConsoleLine(kConsoleNoExpected);
    return TestFails(kVerdictNoExpected);
  }
  return true;
}

// Prepares the current test, its steps in order; true when its files are
// open and the checker must judge it. The steps are inlined into it, and it
// is kept out of NextTest, so that a fatal report's call lines name it as
// the caller of a failing step.
[[gnu::noinline]] bool PrepareTest() {
  // A checker that asks for more tests than the record holds would index
  // past its end.
  if (CurrentTest < 1 || CurrentTest > kMaxTests) FatalError(kFatalIndexRange);
  NameTestFiles();
  ClearRunNote();
  int32_t ticks = 0;
  return ReadTimeFile(ticks) && WithinTimeLimit(ticks) && OpenOutput() && OpenJudgeFiles();
}

// Closes the four per-test files, ignoring every error.
void CloseTestFiles() {
  // Any of them may be closed already or never opened: the numbers are
  // dropped.
  CloseRecordFile(gTimeFile);
  TakeErrorNumber();
  CloseText(OutputFile);
  TakeErrorNumber();
  CloseText(InputFile);
  TakeErrorNumber();
  CloseText(ExpectedFile);
  TakeErrorNumber();
}

// A checker's item or the current test outside the record ends the run
// rather than writing past it.
void CheckRecordIndex(int32_t item) {
  if (item < 1 || item > kMaxItems || CurrentTest < 1 || CurrentTest > kMaxTests)
    FatalError(kFatalIndexRange);
}


void GradeInt(int32_t value, int32_t width) {
  WriteInt(gGradeFile, value, width);
  CheckErrorNumber();
}

void GradeChar(uint8_t byte) {
  WriteChar(gGradeFile, byte, 0);
  CheckErrorNumber();
}

void GradeLineEnd() {
  EndLine(gGradeFile);
  CheckErrorNumber();
}

// Writes <TaskName>.grd (checked mode), as a new file put in place of any
// earlier one only once it is whole on the disk.
[[gnu::noinline]] void WriteGrades() {
  // Written as a new file and put in place of the name only when whole and
  // on the disk (CloseText below): a planted link is replaced, never written
  // through, and a run cut short leaves no partial grade file.
  AssignText(gGradeFile, GradePath());
  OpenTextReplace(gGradeFile);
  CheckErrorNumber();

  for (int32_t r = 1; r <= Task.ItemCount; r++) {
    for (int32_t t = 1; t <= NumTests; t++) GradeInt(Task.Results[r][t], 3);
    GradeLineEnd();
  }
  for (int32_t t = 1; t <= NumTests; t++) {
    for (int32_t r = 1; r <= Task.ItemCount; r++) {
      GradeInt(t, 2);
      GradeChar('.');
      GradeInt(r, 1);
      GradeChar(' ');
      WriteStr(gGradeFile, VerdictAsText(Task.Messages[r][t]), 0);
      CheckErrorNumber();
      GradeLineEnd();
    }
  }
  for (int32_t t = 1; t <= NumTests; t++) {
    GradeInt(Task.Times[t], 0);
    GradeChar(' ');
  }
  GradeLineEnd();

  CloseText(gGradeFile);
  CheckErrorNumber();
}

}  // namespace

bool NextTest() {
  if (CurrentTest > 0) CloseTestFiles();
  CurrentTest++;
  return PrepareTest();
}

void SetResult(int32_t item, int32_t value) {
  CheckRecordIndex(item);
  Task.Results[item][CurrentTest] = value;
}

void SetMessage(int32_t item, const ByteString& text) {
  CheckRecordIndex(item);
  StrAssign(Task.Messages[item][CurrentTest], kVerdictCapacity, text);
  Task.Kinds[item][CurrentTest] = nullptr;
}

void SetVerdict(int32_t item, const VerdictRow& row) {
  SetMessage(item, StrFromC(row.Text));
  Task.Kinds[item][CurrentTest] = &row;
}

namespace {

// The run as one task of one item and one test, the test input open.
OneTestState StartOneTest(const char* inputPath, const char* outputPath) {
  Task.TimeLimit = 0;
  Task.ItemCount = 1;
  Task.TestCount = 1;
  Task.Points[1][1] = 1;
  Task.Results[1][1] = 0;
  Task.Messages[1][1].Length = 0;
  Task.Kinds[1][1] = nullptr;
  Task.Times[1] = 0;
  NumTests = 1;
  CurrentTest = 1;

  // The judging system names the files, with paths of any length: each is
  // opened by its whole path (a cut one could name another file); the
  // names keep their first 255 bytes, for reports only.
  InputPath = StrFromC(inputPath);
  OutputPath = StrFromC(outputPath);
  OpenTextReadPath(InputFile, inputPath);
  if (TakeErrorNumber() != 0) {
    TestFails(kVerdictNoInput);
    return kOneTestNoInput;
  }
  return kOneTestReady;
}

}  // namespace

OneTestState PrepareOneTest(const char* inputPath, const char* outputPath) {
  OneTestState state = StartOneTest(inputPath, outputPath);
  if (state != kOneTestReady) return state;
  if (outputPath[0] == '\0') {
    OpenStdInput(OutputFile);
    return kOneTestReady;
  }
  OpenTextReadPath(OutputFile, outputPath);
  if (TakeErrorNumber() != 0) {
    TestFails(kVerdictNoOutput);
    return kOneTestNoOutput;
  }
  return kOneTestReady;
}

OneTestState PrepareGuardedTest(const char* inputPath, const char* outputPath) {
  // The guarded open takes the output by its name: a path longer than a
  // name holds is refused before anything is opened, never cut.
  if (strlen(outputPath) > kMaxStringLength) return kOneTestPathTooLong;
  OneTestState state = StartOneTest(inputPath, outputPath);
  if (state != kOneTestReady) return state;
  // The same open, rule and bound as a contest run's output (OpenOutput).
  AssignText(OutputFile, OutputPath);
  OpenTextReadGuarded(OutputFile, kPlainFile, kMaxOutputBytes);
  uint16_t number = TakeErrorNumber();
  if (number == 0) return kOneTestReady;
  if (number == kErrorTooLarge) {
    TestFails(kVerdictTooLarge);
    return kOneTestTooLarge;
  }
  TestFails(kVerdictNoOutput);
  bool missing = number == kPlatformFileNotFound || number == kPlatformPathNotFound;
  return missing ? kOneTestNoOutput : kOneTestRefused;
}

void Finish() {
  if (CurrentTest == NumTests) CloseTestFiles();
  WriteGrades();
  EndRun(0);
}
