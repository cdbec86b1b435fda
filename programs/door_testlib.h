// The door of the testlib checker convention, shared by the two programs
// that differ in the exit statuses their systems read and in what follows
// the three files on the command line: NAME_testlib (testlib's own: 0,
// 1, 2, 3, then an optional result file) and NAME_ejudge (ejudge's: 0,
// 5, 4, 6, then up to three arguments of ejudge's that the door leaves
// alone).
//
//   NAME_testlib [options] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]
//   NAME_ejudge [options] INPUT OUTPUT ANSWER [INFO] [TGZDIR WORKDIR]
//
// The outcome's name and the message go onto the standard error as one
// line. A result file, when one is named, holds the message instead, or
// with -appes the XML form <?xml ...?><result outcome = "...">message
// </result>, UTF-8, and the standard error holds only the line that points
// to it, as testlib writes them. Contestants may read either on some
// systems, so a judged answer's message is the verdict alone unless the
// organiser asks for the witness (DoorOptions).
#ifndef PROGRAMS_DOOR_TESTLIB_H
#define PROGRAMS_DOOR_TESTLIB_H

#include <stdint.h>

// A system's exit statuses for the outcomes, the program's name and what
// its system passes after the three files.
struct TestlibStatuses {
  uint8_t Ok;
  uint8_t WrongAnswer;
  uint8_t PresentationError;  // the format error, and an output file missing
  uint8_t Fail;
  const char* Program;  // a pattern of AppendDoorPattern (door.h)
  // testlib's [RESULT_FILE [-appes]]. Without it, the system's own
  // arguments after the three files, up to three (ejudge's INFO with
  // use_info, TGZDIR WORKDIR with use_tgz), are neither read nor written:
  // ejudge's test info file must stay as it is for ejudge to read again.
  bool ResultFile;
  const char* Arguments;  // the synopsis after the program's name
};

const TestlibStatuses kTestlibStatuses = {
    0, 1, 2, 3, "$N_testlib", true,
    "[--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]"};
const TestlibStatuses kEjudgeStatuses = {
    0, 5, 4, 6, "$N_ejudge", false,
    "[--details] INPUT OUTPUT ANSWER [INFO] [TGZDIR WORKDIR]"};

// The whole run of a door of the convention: the command line read (help,
// options anywhere, the positional arguments), the test judged and its
// outcome handed over with `statuses`. Ends the run.
[[noreturn]] void RunTestlibDoor(int argc, char** argv, const TestlibStatuses& statuses);

#endif
