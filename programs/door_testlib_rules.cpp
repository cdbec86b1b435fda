// The testlib-convention door: its command line, its outcome names and
// its two forms of the result file, for either table of exit statuses.
#include "programs/door_testlib.h"

#include <string.h>

#include "programs/door.h"

namespace {

const char kSeeResultFile[] = "See file to check exit message";

const TestlibStatuses* gStatuses = &kTestlibStatuses;
const char* gResultPath = nullptr;
bool gAppes = false;
DoorOptions gOptions;

struct TestlibOutcome {
  uint8_t Status;
  const char* Name;     // before the message on the standard error
  const char* XmlName;  // the outcome attribute of the -appes form
};

TestlibOutcome OutcomeOf(DoorOutcome outcome) {
  switch (outcome) {
    case kDoorCorrect:
      return {gStatuses->Ok, "ok", "accepted"};
    case kDoorWrong:
      return {gStatuses->WrongAnswer, "wrong answer", "wrong-answer"};
    // testlib takes an output file it cannot open for a presentation
    // error; its message stays the check's verdict.
    case kDoorFormatError:
    case kDoorNoOutput:
      return {gStatuses->PresentationError, "wrong output format", "presentation-error"};
    case kDoorTestError:
      break;
  }
  return {gStatuses->Fail, "FAIL", "fail"};
}

[[noreturn]] void EndWithFail(const char* why) {
  EndDoorWithLine("FAIL ", why, gStatuses->Fail);
}

void ReportToTestlib(const DoorResult& given) {
  DoorResult result = given;
  // The witness names the test's size and points; it stays out unless asked
  // for. A test error's detail is for the organiser, whom a failed check
  // reaches alone.
  if (result.Witness && !gOptions.Details) result.Detail.Length = 0;
  TestlibOutcome outcome = OutcomeOf(result.Outcome);
  DoorText message;
  BuildDoorMessage(result, " - ", message);

  if (gResultPath != nullptr) {
    DoorText contents;
    ClearDoorText(contents);
    if (gAppes) {
      AppendDoorText(contents, "<?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"");
      AppendDoorText(contents, outcome.XmlName);
      AppendDoorText(contents, "\">");
      AppendXmlEscaped(contents, message);
      AppendDoorText(contents, "</result>");
    } else {
      AppendDoorBytes(contents, message.Bytes, message.Length);
    }
    // A verdict that cannot be handed over is no verdict: the run fails
    // with that as its one line.
    if (!WriteDoorFile(gResultPath, contents)) EndWithFail("the result file cannot be written");
  }
  DoorText line;
  ClearDoorText(line);
  if (gResultPath != nullptr) {
    // testlib's own line when the message went into the result file.
    AppendDoorText(line, kSeeResultFile);
  } else {
    AppendDoorText(line, outcome.Name);
    AppendDoorText(line, " ");
    AppendDoorBytes(line, message.Bytes, message.Length);
  }
  WriteDoorLine(StdError(), line);

  EndRun(outcome.Status);
}

[[noreturn]] void EndWithUsage() {
  DoorText usage;
  ClearDoorText(usage);
  AppendDoorText(usage, "usage: ");
  AppendDoorPattern(usage, gStatuses->Program);
  AppendDoorText(usage, " ");
  AppendDoorText(usage, gStatuses->Arguments);
  EndWithFail(DoorTextCStr(usage));
}

[[noreturn]] void EndWithHelp() {
  DoorText synopsis;
  ClearDoorText(synopsis);
  AppendDoorPattern(synopsis, gStatuses->Program);
  AppendDoorText(synopsis, " ");
  AppendDoorText(synopsis, gStatuses->Arguments);
  DoorText statuses;
  ClearDoorText(statuses);
  const uint8_t codes[4] = {gStatuses->Ok, gStatuses->WrongAnswer, gStatuses->PresentationError,
                            gStatuses->Fail};
  const char* names[4] = {" ok (HELYES), ", " wrong answer, ",
                          " wrong output format (the answer is no integer, or the output file"
                          " is missing), ",
                          " FAIL (the test data or the set-up is at fault)"};
  AppendDoorText(statuses, "Exit status:");
  for (int i = 0; i < 4; i++) {
    AppendDoorText(statuses, " ");
    ByteString code = IntToText(codes[i]);
    AppendDoorBytes(statuses, reinterpret_cast<const char*>(code.Bytes), code.Length);
    AppendDoorText(statuses, names[i]);
  }
  const char* head[] = {
      DoorTextCStr(synopsis),
      "The $T's check as a checker of the testlib convention.",
      "  INPUT        the test input",
      "  OUTPUT       the contestant's output",
      "  ANSWER       the answer file (must open; the check does not read it)",
  };
  const char* resultFile[] = {
      "  RESULT_FILE  gets the message; with -appes (or -APPES) in XML:",
      "               <?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"...\">"
      "message</result>",
  };
  const char* ejudgeArguments[] = {
      "  INFO, TGZDIR WORKDIR  what ejudge passes with use_info and use_tgz: never read,",
      "               never written. use_corr = 1 is needed, so that ANSWER is the third.",
  };
  const char* tail[] = {
      "  --details    the message of a rejected answer also gives the witness (the test's",
      "               size, indexes, coordinates); so does KV_DOOR_DETAILS=1 in the",
      "               environment. Without it the message is the verdict alone.",
      "  --testset NAME, --group NAME  accepted anywhere and ignored.",
      "Standard error: one line, the outcome's name (ok, wrong answer, wrong output format,",
      gStatuses->ResultFile
          ? "FAIL), a space and the message, UTF-8, ended by CR LF; with a result file only"
          : "FAIL), a space and the message, UTF-8, ended by CR LF.",
      gStatuses->ResultFile ? "the line \"See file to check exit message\"." : nullptr,
      DoorTextCStr(statuses),
  };
  const char* lines[20];
  int32_t count = 0;
  for (const char* line : head) lines[count++] = line;
  if (gStatuses->ResultFile) {
    for (const char* line : resultFile) lines[count++] = line;
  } else {
    for (const char* line : ejudgeArguments) lines[count++] = line;
  }
  for (const char* line : tail)
    if (line != nullptr) lines[count++] = line;
  EndDoorWithHelp(lines, count);
}

}  // namespace

void RunTestlibDoor(int argc, char** argv, const TestlibStatuses& statuses) {
  gStatuses = &statuses;
  StartTextFiles();
  if (AsksForHelp(argc, argv)) EndWithHelp();
  argc = TakeDoorOptions(argc, argv, true, gOptions, "FAIL ", statuses.Fail);
  if (statuses.ResultFile) {
    if (argc < 4 || argc > 6) EndWithUsage();
    if (argc == 6) {
      if (strcmp(argv[5], "-appes") != 0 && strcmp(argv[5], "-APPES") != 0)
        EndWithFail("the fifth argument must be -appes");
      gAppes = true;
    }
    if (argc >= 5) gResultPath = argv[4];
  } else {
    // The three files, then at most ejudge's INFO, TGZDIR and WORKDIR,
    // which are left alone whatever they name.
    if (argc < 4 || argc > 7) EndWithUsage();
  }
  RunDoor(argv[1], argv[3], argv[2], ReportToTestlib);
}
