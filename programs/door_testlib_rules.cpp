// The testlib-convention door: its command line, its outcome names and
// its two forms of the result file, for either table of exit statuses.
#include "programs/door_testlib.h"

#include <string.h>

#include "programs/door.h"

namespace {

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
    case kDoorFormatError:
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
  AppendDoorText(line, outcome.Name);
  AppendDoorText(line, " ");
  AppendDoorBytes(line, message.Bytes, message.Length);
  WriteDoorLine(StdError(), line);

  EndRun(outcome.Status);
}

[[noreturn]] void EndWithUsage() {
  DoorText usage;
  ClearDoorText(usage);
  AppendDoorText(usage, "usage: ");
  AppendDoorPattern(usage, gStatuses->Program);
  AppendDoorText(usage, " [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]");
  EndWithFail(DoorTextCStr(usage));
}

[[noreturn]] void EndWithHelp() {
  DoorText synopsis;
  ClearDoorText(synopsis);
  AppendDoorPattern(synopsis, gStatuses->Program);
  AppendDoorText(synopsis, " [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]");
  DoorText statuses;
  ClearDoorText(statuses);
  const uint8_t codes[4] = {gStatuses->Ok, gStatuses->WrongAnswer, gStatuses->PresentationError,
                            gStatuses->Fail};
  const char* names[4] = {" ok (HELYES), ", " wrong answer, ",
                          " wrong output format (the answer is no integer), ",
                          " FAIL (the test data or the set-up is at fault)"};
  AppendDoorText(statuses, "Exit status:");
  for (int i = 0; i < 4; i++) {
    AppendDoorText(statuses, " ");
    ByteString code = IntToText(codes[i]);
    AppendDoorBytes(statuses, reinterpret_cast<const char*>(code.Bytes), code.Length);
    AppendDoorText(statuses, names[i]);
  }
  const char* lines[] = {
      DoorTextCStr(synopsis),
      "The $T's check as a checker of the testlib convention.",
      "  INPUT        the test input",
      "  OUTPUT       the contestant's output",
      "  ANSWER       the answer file (must open; the check does not read it)",
      "  RESULT_FILE  gets the message; with -appes (or -APPES) in XML:",
      "               <?xml version=\"1.0\" encoding=\"utf-8\"?><result outcome = \"...\">"
      "message</result>",
      "  --details    the message of a rejected answer also gives the witness (the test's",
      "               size, indexes, coordinates); so does KV_DOOR_DETAILS=1 in the",
      "               environment. Without it the message is the verdict alone.",
      "  --testset NAME, --group NAME  accepted anywhere and ignored.",
      "Standard error: one line, the outcome's name (ok, wrong answer, wrong output format,",
      "FAIL), a space and the message, UTF-8, ended by CR LF.",
      DoorTextCStr(statuses),
  };
  EndDoorWithHelp(lines, static_cast<int32_t>(sizeof lines / sizeof lines[0]));
}

}  // namespace

void RunTestlibDoor(int argc, char** argv, const TestlibStatuses& statuses) {
  gStatuses = &statuses;
  StartTextFiles();
  if (AsksForHelp(argc, argv)) EndWithHelp();
  argc = TakeDoorOptions(argc, argv, true, gOptions, "FAIL ", statuses.Fail);
  if (argc < 4 || argc > 6) EndWithUsage();
  if (argc == 6) {
    if (strcmp(argv[5], "-appes") != 0 && strcmp(argv[5], "-APPES") != 0)
      EndWithFail("the fifth argument must be -appes");
    gAppes = true;
  }
  if (argc >= 5) gResultPath = argv[4];
  RunDoor(argv[1], argv[3], argv[2], ReportToTestlib);
}
