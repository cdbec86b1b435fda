// A task's check as an ejudge checker: the testlib-convention door with
// the exit statuses ejudge reads from a checker.
//
//   NAME_ejudge [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]
//
// Exit status 0 ok, 5 wrong answer, 4 presentation error (the format-error
// verdict), 6 check failed (the test data or the set-up is at fault); the
// rest as door_testlib.h says.
#include "programs/door_testlib.h"

int main(int argc, char** argv) { RunTestlibDoor(argc, argv, kEjudgeStatuses); }
