// kvcontest's children: each started in a process group of its own with
// its output into a pipe; the processes kvcontest has become the parent of;
// and the stop signals (SIGINT, SIGTERM), caught and counted.
#ifndef TOOLS_KVCONTEST_PROCESS_H
#define TOOLS_KVCONTEST_PROCESS_H

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace contest {

struct Launch {
  std::vector<std::string> argv;  // argv[0] a path, never looked up in PATH
  int dir = -1;                   // the child's working directory; -1: this one
  std::vector<std::string> env;   // NAME=value added to the environment
  double cpuSeconds = 0;          // RLIMIT_CPU when > 0
  uint64_t memoryBytes = 0;       // RLIMIT_AS when > 0
  uint64_t fileBytes = 0;         // RLIMIT_FSIZE when > 0
  int outputFd = -1;  // the child's standard output when >= 0 (its errors still the pipe's)
  int keepFd = -1;    // a descriptor the child's program inherits, when >= 0
};

// Starts the child in a process group of its own, its standard input empty
// and its standard output (unless l.outputFd) and error into a pipe whose
// read end, not blocking, is `output`. Every descriptor of kvcontest but
// l.keepFd is closed on exec; the caller closes l.outputFd and l.keepFd.
// The child's process id, or -1 when it could not be started.
pid_t Start(const Launch& l, int& output);

// Runs a child to its end, its output into `output`; its wait status, -1
// when it could not be started. For short runs before any contestant's
// (the tools' --help, the sandbox probe, the scorer).
int RunToEnd(const Launch& l, std::string& output);

// Marks every descriptor above standard error that this process inherited
// close-on-exec: one its starter left open (on the judge directory, say)
// would otherwise reach every compiler, runner and checker, and through
// /proc/self/fd a program or a source's #include.
void CloseInheritedOnExec();

// Every process whose parent is kvcontest, read from /proc.
std::vector<pid_t> Children();

// A wait status in words: "status N" or "signal NAME".
std::string WaitText(int status);

// Seconds of the monotonic clock.
double Now();

// From here on SIGINT and SIGTERM are noted, not obeyed, and wake a poll
// on WakeDescriptor(); SIGPIPE is ignored. False when the wake pipe cannot
// be made.
bool CatchStopSignals();
int WakeDescriptor();
// The last stop signal caught (0: none), and how many were.
int StopSignal();
int StopSignals();

}  // namespace contest

#endif
