// Where this process's cgroup of a hierarchy that accounts CPU time is: the
// runner makes its per-run cgroups below it, and its tests ask the same
// question to know whether the runner can.
#pragma once

#include <string>

// The directory of the cgroup, in a hierarchy that accounts CPU time, of the
// process whose /proc/PID/cgroup text is `own` (this process's, as read by
// the caller): a cgroup v1 cpuacct hierarchy (`v2` false, cpuacct.usage) where
// one is mounted, else the unified v2 hierarchy (`v2` true, cpu.stat).
// Empty when there is none.
std::string CpuGroupBase(const std::string& own, bool& v2);
