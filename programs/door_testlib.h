// The door of the testlib checker convention, shared by the two programs
// that differ only in the exit statuses their systems read: NAME_testlib
// (testlib's own: 0, 1, 2, 3) and NAME_ejudge (ejudge's: 0, 5, 4, 6).
//
//   PROGRAM [options] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]
//
// The outcome's name and the message go onto the standard error as one
// line; a result file, when one is named, holds the message, or with -appes
// the XML form <?xml ...?><result outcome = "...">message</result>, UTF-8.
// Contestants may read either on some systems, so a judged answer's message
// is the verdict alone unless the organiser asks for the witness
// (DoorOptions).
#ifndef PROGRAMS_DOOR_TESTLIB_H
#define PROGRAMS_DOOR_TESTLIB_H

#include <stdint.h>

// A system's exit statuses for the four outcomes, and the program's name
// for its usage and help (a pattern of AppendDoorPattern).
struct TestlibStatuses {
  uint8_t Ok;
  uint8_t WrongAnswer;
  uint8_t PresentationError;
  uint8_t Fail;
  const char* Program;
};

const TestlibStatuses kTestlibStatuses = {0, 1, 2, 3, "$N_testlib"};
const TestlibStatuses kEjudgeStatuses = {0, 5, 4, 6, "$N_ejudge"};

// The whole run of a door of the convention: the command line read (help,
// options anywhere, the positional arguments), the test judged and its
// outcome handed over with `statuses`. Ends the run.
[[noreturn]] void RunTestlibDoor(int argc, char** argv, const TestlibStatuses& statuses);

#endif
