// A task's check as a checker of the testlib convention, which many
// contest systems (Codeforces-style and Windows-based ones among them) call:
//
//   NAME_testlib [--details] INPUT OUTPUT ANSWER [RESULT_FILE [-appes]]
//
// Exit status 0 ok, 1 wrong answer, 2 presentation error (the format-error
// verdict), 3 fail (the test data or the set-up is at fault); the rest as
// door_testlib.h says.
#include "programs/door_testlib.h"

int main(int argc, char** argv) { RunTestlibDoor(argc, argv, kTestlibStatuses); }
