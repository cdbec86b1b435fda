// The sandbox of the contest tools (bubblewrap): one command line for the
// runner's runs and for the builds of the whole-contest command, the
// system-call filter it loads, and the cgroup that counts a sandbox's
// memory and CPU time where the machine offers one.
//
// A sandbox has new user, PID, network, IPC, UTS and cgroup namespaces, the
// system's /usr (and the /bin, /lib* that lead into it) read-only, /proc of
// its own, a minimal /dev, a private /tmp and one working directory;
// nothing else of the host.
#ifndef TOOLS_SANDBOX_H
#define TOOLS_SANDBOX_H

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// A file inside the sandbox copied from a descriptor that is open in the
// process that starts bwrap (which reads it from where it stands): a file
// of the sandbox's own, with `perms`, on a file system that is read-only
// where the sandbox's Spec asks for it (readOnly).
struct DataFile {
  int fd = -1;
  std::string path;   // absolute, inside the sandbox
  std::string perms;  // octal, "0444"; empty: bwrap's default
};

// A host file bound read-only inside, by a descriptor (O_PATH will do)
// open in the process that starts bwrap: no path of the host needs to be
// open to the sandbox's user, and nothing is copied.
struct BoundFile {
  int fd = -1;
  std::string path;  // absolute, inside the sandbox
};

// What one sandbox holds beside the system's files.
struct Spec {
  std::string bwrap;    // the sandbox program (FindBwrap)
  std::string workDir;  // the working directory inside, absolute: "/box"
  // A host directory bound read-write at workDir; empty: a fresh tmpfs
  // there of workBytes (0: the file system's default bound).
  std::string bindDir;
  uint64_t workBytes = 0;
  uint64_t tmpBytes = 0;  // the bound of /tmp's tmpfs; 0: the default
  std::vector<DataFile> files;
  std::vector<BoundFile> bound;
  std::vector<std::string> etcFiles;  // host files bound read-only where they exist
  std::vector<std::pair<std::string, std::string>> env;  // the whole environment
  std::string hostname;                                   // empty: bwrap's
  // Every file system but /tmp, the working directory's tmpfs, /proc and
  // /dev/pts read-only ("/" and "/dev" included), so that nothing can be
  // held in files beyond the bounded ones.
  bool readOnly = false;
  bool noUserNamespaces = false;  // no new user namespace inside
  int filterFd = -1;              // a filter (Filter) to load; -1: none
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

// The host paths a sandbox of `spec` shows to the program that may hold
// a directory (the system's directories, the /etc files, the bound
// directory; a bound file holds none), as they stand on the host: what
// must not hold the judge's files.
std::vector<std::string> ShownHostPaths(const Spec& spec);

// Whether the host directory `dir` lies inside (or is) one of `shown`:
// its place or any directory above it is one of them, by device and
// inode, so that links and other names of a directory count too. The path
// of the one it lies in goes into `where`.
bool InsideShown(const std::string& dir, const std::vector<std::string>& shown,
                 std::string& where);

// ---- the system-call filter ------------------------------------------------

struct FilterRules {
  // Only threads may be made, no process (fork, vfork and clone without
  // CLONE_THREAD fail with EAGAIN); otherwise processes too.
  bool oneProcess = true;
  // memfd_create and System V shared memory refused: memory that no
  // address-space limit counts, where no cgroup counts it.
  bool noUncountedMemory = true;
};

// A descriptor of a file holding the filter, compiled (BPF, as bwrap's
// --seccomp reads it), read from its start; -1 with the reason in `why`
// when libseccomp cannot make it. Always refused, with EPERM (a call of
// the other ABIs of a 64-bit program, 32-bit or x32, with ENOSYS):
// ptrace, process_vm_readv/writev, kcmp, pidfd_getfd, keyctl, add_key,
// request_key, bpf, perf_event_open, userfaultfd, the io_uring calls, mount
// and the other mount calls, pivot_root, chroot, unshare, setns, clone
// with a namespace flag, and clone3 (ENOSYS, so that the C library makes
// its threads by clone, whose flags the filter sees); and what `rules` adds.
int Filter(const FilterRules& rules, std::string& why);

// ---- the run's cgroup --------------------------------------------------------

// A cgroup of one run, where this process can make one: one in a
// hierarchy that accounts CPU time (cgroup v1 cpuacct, or v2) and one that
// limits memory (v1 memory, or v2 with its memory controller), which may
// be the same directory (v2).
struct Group {
  std::string cpuDir;  // empty: no CPU account
  std::string memDir;  // empty: no memory limit
  bool cpuV2 = false;
  bool memV2 = false;
  unsigned long long kills = 0;  // the limit's kills before the run under way
};

// Whether a group with a memory limit can be made here by this process:
// the probe makes and removes one. `why` says what is missing when not.
bool MemoryGroupPossible(std::string& why);

// Makes the cgroups of a run named `name` below this process's own, the
// memory one limited to `memoryBytes` (swap included); each that cannot
// be made is left empty.
Group MakeGroup(const std::string& name, uint64_t memoryBytes);

// Makes the group, empty of processes, ready for another run: its peak
// and its count of the limit's kills start again. False where the
// hierarchy cannot start its peak again (cgroup v2 before the kernel let
// memory.peak be reset): remove it and make another then.
bool ResetGroup(Group& group);

// In a child, before it starts anything: moves it into the group. False
// when the move failed.
bool JoinGroup(const Group& group);

// The CPU seconds the group has counted; 0 without a CPU account.
double GroupCpuSeconds(const Group& group);

// The most memory the group has held, in bytes; 0 without a memory limit.
uint64_t GroupPeakBytes(const Group& group);

// Whether the group's memory limit made the kernel kill a process of it
// since it was made or reset.
bool GroupHitMemoryLimit(const Group& group);

// Removes the group's cgroups, once every process in them is gone.
void RemoveGroup(const Group& group);

}  // namespace sandbox

#endif
