// Whether this run of a Windows test program is a child started by
// RunInChild (child_process_win32.cpp) to run one body of one test.
#ifndef TESTS_WINDOWS_CHILD_MODE_H
#define TESTS_WINDOWS_CHILD_MODE_H

bool InChildMode();

#endif
