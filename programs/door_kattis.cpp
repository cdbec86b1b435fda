// A task's check as an output validator of the Kattis problem package
// format, as DOMjudge and Kattis judgehosts run one:
//
//   NAME_kattis INPUT ANSWER FEEDBACK_DIR [flags...] < contestant_output
//
// Exit status 42 accepts the output, 43 rejects it; the verdict, and for a
// rejected answer the witness, go into FEEDBACK_DIR/judgemessage.txt, which
// only the jury reads. Any other status is a judge error: the test data or
// the set-up is at fault, and the reason stands in judgemessage.txt when
// the feedback directory can be written. The standard error carries only
// the door's own failures: DOMjudge appends it to the judge message, where
// a copy of the message would stand twice. Flags after the third argument
// are the problem's validator_flags; this check takes none and ignores them.
//
// Every line the validator writes ends with LF alone, the convention of
// the systems it is written for: DOMjudge shows each CR of the judge
// message as a visible character on the jury's pages.
#include <string.h>

#include "programs/door.h"

namespace {

const uint8_t kAccepted = 42;
const uint8_t kRejected = 43;
// Neither 42 nor 43, nor 0, which the format also counts as a validator
// that did not work.
const uint8_t kJudgeError = 1;

const char kUsage[] = "usage: $N_kattis INPUT ANSWER FEEDBACK_DIR [flags...] < OUTPUT";
const char kFileName[] = "judgemessage.txt";

const char* gFeedbackDir = "";

uint8_t StatusOf(DoorOutcome outcome) {
  switch (outcome) {
    case kDoorCorrect:
      return kAccepted;
    case kDoorWrong:
    case kDoorFormatError:
    case kDoorNoOutput:  // cannot happen: the output comes on standard input
      return kRejected;
    case kDoorTestError:
      break;
  }
  return kJudgeError;
}

// FEEDBACK_DIR/judgemessage.txt. The format has the directory end with a
// separator; one is added when it does not. False when the path does not
// fit whole.
bool FeedbackPath(DoorText& path) {
  ClearDoorText(path);
  AppendDoorText(path, gFeedbackDir);
  size_t n = strlen(gFeedbackDir);
  bool separated = n > 0 && (gFeedbackDir[n - 1] == '/' || gFeedbackDir[n - 1] == '\\');
  if (!separated) AppendDoorText(path, "/");
  AppendDoorText(path, kFileName);
  return static_cast<size_t>(path.Length) == n + (separated ? 0 : 1) + strlen(kFileName);
}

void ReportToKattis(const DoorResult& result) {
  DoorText message;
  BuildDoorMessage(result, "\n", message);
  DoorText path;
  bool written = FeedbackPath(path) && WriteDoorFile(DoorTextCStr(path), message);
  if (!written) {
    // The verdict has nowhere else to go: the judge's log gets it with the
    // failure.
    WriteDoorLine(StdError(), message);
    EndDoorWithLine("", "TEST ERROR: judgemessage.txt cannot be written in the feedback directory",
                    kJudgeError);
  }
  EndRun(StatusOf(result.Outcome));
}

[[noreturn]] void EndWithHelp() {
  const char* lines[] = {
      "$N_kattis INPUT ANSWER FEEDBACK_DIR [flags...] < OUTPUT",
      "The $T's check as an output validator of the Kattis problem package",
      "format (DOMjudge, Kattis, problemtools).",
      "  INPUT         the test input",
      "  ANSWER        the answer file (must open; the check does not read it)",
      "  FEEDBACK_DIR  the feedback directory, with or without its trailing /",
      "  flags...      the problem's validator_flags: ignored",
      "  OUTPUT        the contestant's output, on the standard input",
      "FEEDBACK_DIR/judgemessage.txt gets the verdict (UTF-8) and, for a rejected answer",
      "or a test problem, the witness or the reason on a second line, each ended by LF.",
      "The standard error carries only failures of the validator itself.",
      "Exit status: 42 accepted, 43 wrong answer, 1 judge error (the test data or the",
      "set-up is at fault, or judgemessage.txt cannot be written).",
  };
  EndDoorWithHelp(lines, static_cast<int32_t>(sizeof lines / sizeof lines[0]));
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  SetDoorLineEnd(kDoorLf);
  if (AsksForHelp(argc, argv)) EndWithHelp();
  if (argc < 4) EndDoorWithUsage("", kUsage, kJudgeError);
  gFeedbackDir = argv[3];
  RunDoor(argv[1], argv[2], "", ReportToKattis);
}
