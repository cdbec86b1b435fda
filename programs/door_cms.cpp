// A task's check as a CMS checker (the "comparator" of a Batch task):
//
//   NAME_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT [ignored...]
//
// A judged answer gives exit status 0, the score on the standard output
// (1.0 for a correct answer, 0.0 for every other) and the message on the
// first line of the standard error, as CMS reads a manager's output. CMS
// shows that line to the contestant, so it is the verdict alone: the
// witness of a rejected answer names the test's size, indexes and
// coordinates. The witness follows on a second line, "ADMIN_MESSAGE: ...",
// which CMS shows to the organisers alone (versions that do not know the
// line read the first line only). `--details`, or KV_DOOR_DETAILS=1 in the
// environment of CMS's workers (their trusted steps hand it on), puts the
// witness in the contestant's line too.
//
// A test error gives no score: the message on the standard error and exit
// status 1, which CMS takes as a failed checker, so that the evaluation
// stops for the organisers to see instead of scoring the contestant on
// broken data. Arguments after the third are ignored (CMS may add its own).
#include "programs/door.h"

namespace {

const uint8_t kJudged = 0;
const uint8_t kFailed = 1;

DoorOptions gOptions;

// CMS refuses a message that holds a control character or a code point in
// U+007F..U+00BF (its text filter): those become "?". In UTF-8 the latter
// are exactly the two-byte sequences that start with 0xC2.
void ReplaceCmsRefused(DoorText& message) {
  DoorText kept;
  ClearDoorText(kept);
  for (int32_t i = 0; i < message.Length; i++) {
    unsigned char b = static_cast<unsigned char>(message.Bytes[i]);
    if (b == 0x7F) {
      AppendDoorText(kept, "?");
    } else if (b == 0xC2 && i + 1 < message.Length) {
      AppendDoorText(kept, "?");
      i++;
    } else {
      AppendDoorBytes(kept, &message.Bytes[i], 1);
    }
  }
  message = kept;
}

void ReportToCms(const DoorResult& result) {
  DoorText message;
  if (result.Outcome == kDoorTestError) {
    BuildDoorMessage(result, " - ", message);
    ReplaceCmsRefused(message);
    WriteDoorLine(StdError(), message);
    EndRun(kFailed);
  }
  bool hidden = result.Witness && !gOptions.Details;
  DoorResult shown = result;
  if (hidden) shown.Detail.Length = 0;
  BuildDoorMessage(shown, " - ", message);
  ReplaceCmsRefused(message);
  DoorText score;
  ClearDoorText(score);
  AppendDoorText(score, result.Outcome == kDoorCorrect ? "1.0" : "0.0");
  bool written = WriteDoorLine(StdOutput(), score);
  written = WriteDoorLine(StdError(), message) && written;
  if (hidden) {
    DoorText admin;
    ClearDoorText(admin);
    AppendDoorText(admin, "ADMIN_MESSAGE: ");
    AppendWin1250AsUtf8(admin, result.Detail.Bytes, result.Detail.Length);
    ReplaceCmsRefused(admin);
    written = WriteDoorLine(StdError(), admin) && written;
  }
  EndRun(written ? kJudged : kFailed);
}

[[noreturn]] void EndWithHelp() {
  const char* lines[] = {
      "$N_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT [ignored...]",
      "The $T's check as the checker (comparator) of a CMS Batch task.",
      "  INPUT              the test input",
      "  CORRECT_OUTPUT     the correct output (must open; the check does not read it)",
      "  CONTESTANT_OUTPUT  the contestant's output",
      "  --details          the contestant's message of a rejected answer also gives the",
      "                     witness (the test's size, indexes, coordinates); so does",
      "                     KV_DOOR_DETAILS=1 in the environment. Arguments after the",
      "                     third are ignored.",
      "Standard output: the score, 1.0 or 0.0. Standard error: the verdict (UTF-8), and",
      "for a rejected answer a second line ADMIN_MESSAGE: with the witness, which CMS",
      "shows to the organisers only; lines end with CR LF.",
      "Exit status: 0 judged; 1 a failed check (the test data or the set-up is at fault:",
      "no score, the reason on the standard error).",
  };
  EndDoorWithHelp(lines, static_cast<int32_t>(sizeof lines / sizeof lines[0]));
}

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  if (AsksForHelp(argc, argv)) EndWithHelp();
  argc = TakeDoorOptions(argc, argv, false, gOptions, "", kFailed);
  if (argc < 4)
    EndDoorWithUsage("", "usage: $N_cms [--details] INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT",
                     kFailed);
  RunDoor(argv[1], argv[2], argv[3], ReportToCms);
}
