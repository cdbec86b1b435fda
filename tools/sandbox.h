// The sandbox of the contest tools (bubblewrap): one command line for the
// runner's runs and for the builds of the whole-contest command. A sandbox
// has new user, PID, network, IPC, UTS and cgroup namespaces, the system's
// /usr (and the /bin, /lib* that lead into it) read-only, /proc of its own,
// a minimal /dev, a private /tmp and one working directory; nothing else of
// the host.
#ifndef TOOLS_SANDBOX_H
#define TOOLS_SANDBOX_H

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// What one sandbox holds beside the system's files.
struct Spec {
  std::string bwrap;    // the sandbox program (FindBwrap)
  std::string workDir;  // the working directory inside, absolute: "/box"
  // A host directory bound read-write at workDir; empty: a fresh tmpfs
  // there of workBytes (0: the file system's default bound).
  std::string bindDir;
  uint64_t workBytes = 0;
  uint64_t tmpBytes = 0;  // the bound of /tmp's tmpfs; 0: the default
  // A file workDir/programName, read-only, copied from descriptor
  // programFd (open in the process that starts bwrap); none when empty.
  std::string programName;
  int programFd = -1;
  std::vector<std::string> etcFiles;  // host files bound read-only where they exist
  std::vector<std::pair<std::string, std::string>> env;  // the whole environment
  std::string hostname;                                   // empty: bwrap's
};

// The sandbox program: the first executable regular file bwrap in an
// absolute directory of the search path (/usr/bin:/bin without one); empty
// when there is none.
std::string FindBwrap();

// The command line that runs `command` (a path and arguments inside the
// sandbox) in the sandbox of `spec`.
std::vector<std::string> Command(const Spec& spec, const std::vector<std::string>& command);

// The sandbox of a build in host directory `buildDir`: it is bound
// read-write at /build, the working directory; the environment is a PATH
// of the system's directories, HOME /build and LC_ALL C; /etc holds what
// the compilers read (the alternatives' links, the loader's cache, the
// Pascal compiler's configuration).
Spec BuildSpec(const std::string& bwrap, const std::string& buildDir);

}  // namespace sandbox

#endif
