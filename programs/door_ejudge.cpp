// A task's check as an ejudge checker: the testlib-convention door with
// the exit statuses ejudge reads from a checker.
//
//   NAME_ejudge [--details] INPUT OUTPUT ANSWER [INFO] [TGZDIR WORKDIR]
//
// ejudge calls a checker with the test input, the output and, with
// use_corr, the answer file, then the test's info file with use_info and
// two directories with use_tgz. Only the first three are read; what
// follows is never opened, so the info file stays as ejudge wrote it.
// use_corr is needed: without it the third argument would be the info
// file, which positions alone cannot tell from an answer file.
//
// Exit status 0 ok, 5 wrong answer, 4 presentation error (the format-error
// verdict, and an output file missing), 6 check failed (the test data or
// the set-up is at fault); the rest as door_testlib.h says.
#include "programs/door_testlib.h"

int main(int argc, char** argv) { RunTestlibDoor(argc, argv, kEjudgeStatuses); }
