// Where this process's cgroup of a hierarchy that accounts CPU time, or
// that limits memory, is: the runner makes its per-run cgroups below it,
// and its tests ask the same question to know whether the runner can.
#pragma once

#include <string>
#include <vector>

// The directory of the cgroup, in a hierarchy that accounts CPU time, of the
// process whose /proc/PID/cgroup text is `own` (this process's, as read by
// the caller): a cgroup v1 cpuacct hierarchy (`v2` false, cpuacct.usage) where
// one is mounted, else the unified v2 hierarchy (`v2` true, cpu.stat).
// Empty when there is none.
std::string CpuGroupBase(const std::string& own, bool& v2);

// The same for a hierarchy that limits memory: the cgroup v1 memory
// hierarchy (`v2` false, memory.limit_in_bytes) where one is mounted, else
// the unified v2 hierarchy when its memory controller is on for the
// cgroup's children (`v2` true, memory.max). Empty when there is none.
std::string MemoryGroupBase(const std::string& own, bool& v2);

// A small file of the system's (/proc, a cgroup's) whole, at most 64 KiB;
// empty when it cannot be read.
std::string ReadSystemFile(const std::string& path);
