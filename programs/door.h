// A task's check behind the checker interfaces of other judging systems
// (the output validators of Kattis and DOMjudge, testlib-style checkers, CMS
// checkers). Each system has a small main of its own (door_kattis.cpp,
// door_testlib.cpp, door_cms.cpp) that reads its command line and turns the
// outcome into its system's exit status and files; everything they share
// lives here: running the one check on one test, classifying its verdict,
// Windows-1250 to UTF-8, the message, and writing it out.
#ifndef PROGRAMS_DOOR_H
#define PROGRAMS_DOOR_H

#include <stdint.h>

#include "kvalor/verdict.h"
#include "textio/textio.h"

// What a judging system needs to know of a verdict.
enum DoorOutcome {
  kDoorCorrect,      // "HELYES"
  kDoorWrong,        // every "HIBA: ..." verdict but the format error
  kDoorFormatError,  // "HIBA: Output form\xE1tum hiba!"
  kDoorNoOutput,     // no output to judge: "HIBA: Nincs output \xE1llom\xE1ny" (the
                     // contestant's output file is missing) and the other
                     // verdicts of that class
  kDoorTestError     // the test data or the judge's set-up is at fault: a
                     // "TEST ERROR: ..." verdict, a fatal error while the
                     // check ran, a file of the judge that cannot be opened
                     // or written, a bad command line
};

// The outcome of a verdict of the class given (its row, kvalor/verdict.h):
// the door sorts the verdict the check recorded by its row, never by its
// text.
DoorOutcome DoorOutcomeOf(VerdictClass verdictClass);

struct DoorResult {
  DoorOutcome Outcome;
  // The verdict as the framework's grade file would carry it (Windows-1250).
  ByteString Verdict;
  // Why, in English ASCII: for an answer the check judged and did not
  // accept, the check's witness line; for a test error, what is wrong;
  // empty for a correct answer.
  ByteString Detail;
  // The detail is the witness of a judged answer: it names the test's size,
  // indexes and coordinates, which a door hands only to the jury unless its
  // organiser asks for more (DoorOptions.Details).
  bool Witness;
};

// A message or a path, in bytes; longer texts are cut at a character's
// boundary. One byte more than the capacity holds the terminating zero that
// DoorTextCStr adds. Room for the longest path the platforms open (4096
// bytes) and a file name after it.
const int32_t kDoorTextCapacity = 8192;
struct DoorText {
  int32_t Length;
  char Bytes[kDoorTextCapacity + 1];
};

// Hands a result to the judging system and ends the run (EndRun). Called
// exactly once per run.
typedef void (*DoorReport)(const DoorResult& result);

// Judges one test with the one check: the answer file (the reference
// output) must open, as the reference output must beside the framework's
// checker, though the check never reads it; then the test input and the
// contestant's output are opened (an empty output path is the standard
// input) and CheckTest decides. A fatal error of the check (106 for a
// malformed test input, 215 for coordinates whose products overflow, ...)
// becomes a test error. The result goes to `report`.
[[noreturn]] void RunDoor(const char* inputPath, const char* answerPath, const char* outputPath,
                          DoorReport report);

// What an organiser may ask of a door on its command line or in the
// environment of the judging system.
struct DoorOptions {
  // The witness of a judged answer also goes where contestants read the
  // message: `--details` anywhere on the command line, or the environment
  // variable KV_DOOR_DETAILS set to 1.
  bool Details;
};

// Takes the door's own options out of argv[1..argc), wherever they stand,
// and leaves the other arguments in order in argv[1..result). `--details`
// sets options.Details; with `testlibOptions`, `--testset NAME` and
// `--group NAME` (testlib's own) are taken out and ignored. An option that
// lacks its NAME ends the run through EndDoorWithLine(failPrefix, why,
// failStatus).
int TakeDoorOptions(int argc, char** argv, bool testlibOptions, DoorOptions& options,
                    const char* failPrefix, uint8_t failStatus);

// Appends `pattern` with "$N" replaced by the task's short name
// (kTask.Name) and "$T" by the task in words (kTask.Noun): the programs'
// own usage and help lines, never a text from outside.
void AppendDoorPattern(DoorText& text, const char* pattern);

// True for a command line of `--help` or `-h` alone.
bool AsksForHelp(int argc, char** argv);
// The lines on the standard output, each a pattern of AppendDoorPattern
// ended by CR LF, then the end of the run with status 0.
[[noreturn]] void EndDoorWithHelp(const char* const* lines, int32_t count);

// A test error that a door finds itself (a bad command line, a file that it
// cannot write): verdict and detail as given.
DoorResult DoorFailure(const char* verdict, const char* detail);

// The one message every judging system gets for a result: the verdict in
// UTF-8, then, when there is one, the detail after `separator` (a line end
// for systems that show several lines, a short joiner for those that take
// one line). Bytes below 32 and 127 never reach a message: they become "?".
void BuildDoorMessage(const DoorResult& result, const char* separator, DoorText& message);

// Text building; each append stops at the capacity.
void ClearDoorText(DoorText& text);
void AppendDoorText(DoorText& text, const char* bytes);
void AppendDoorBytes(DoorText& text, const char* bytes, int32_t count);
// Windows-1250 bytes as UTF-8. The five bytes that Windows-1250 leaves
// undefined (129, 131, 136, 144, 152) become U+FFFD, the replacement
// character; control bytes become "?".
void AppendWin1250AsUtf8(DoorText& text, const uint8_t* bytes, int32_t count);
// `message` as XML character data: & < > " as entities (a message holds no
// control bytes, BuildDoorMessage keeps them out).
void AppendXmlEscaped(DoorText& text, const DoorText& message);
// The text with a terminating zero, for the platform's names.
const char* DoorTextCStr(DoorText& text);

// How every line a door writes ends (WriteDoorLine and all that uses it):
// CR LF, the framework's own line end, unless the door's system shows a CR
// as a character of the text, as DOMjudge shows one on the jury's pages.
enum DoorLineEnd { kDoorCrLf, kDoorLf };
// The line end of the door's lines from now on; CR LF until a door sets
// another. Called once at the door's start, before it writes anything.
void SetDoorLineEnd(DoorLineEnd lineEnd);

// Unchecked writes: a failure never ends the run (a judging system must get
// its own failure status, never a fatal error's number, which could read as
// a verdict); the number is taken, and false tells the caller.
// `text` and the door's line end on a file open for writing (the standard
// error, the standard output).
bool WriteDoorLine(TextFile& file, const DoorText& text);
// `prefix` and `text` as one line on the standard error (unchecked), then
// the end of the run with `status`: for the failures a door finds itself,
// a bad command line or a file of the judging system it cannot write.
[[noreturn]] void EndDoorWithLine(const char* prefix, const char* text, uint8_t status);
// The same for the door's usage line: the pattern `usage` (AppendDoorPattern)
// after `prefix`.
[[noreturn]] void EndDoorWithUsage(const char* prefix, const char* usage, uint8_t status);
// Creates or empties the file at `path` (of any length, opened whole) and
// writes `text` and the door's line end into it.
bool WriteDoorFile(const char* path, const DoorText& text);

#endif
