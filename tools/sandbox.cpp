#include "tools/sandbox.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/sched.h>
#include <sched.h>
#include <seccomp.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/cpu_group.h"

namespace sandbox {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return access(path.c_str(), X_OK) == 0 && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const char* const kSystemTops[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};

// The top-level directories that lead into /usr on a merged system, as
// the same links, or that are directories of their own on an older one,
// read-only.
void AddSystemDirectories(std::vector<std::string>& a) {
  a.insert(a.end(), {"--ro-bind", "/usr", "/usr"});
  for (const char* top : kSystemTops) {
    struct stat st;
    if (lstat(top, &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char target[PATH_MAX];
      ssize_t n = readlink(top, target, sizeof target - 1);
      if (n <= 0) continue;
      target[n] = '\0';
      a.insert(a.end(), {"--symlink", target, top});
    } else if (S_ISDIR(st.st_mode)) {
      a.insert(a.end(), {"--ro-bind", top, top});
    }
  }
}

bool WriteSmall(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// The number after `key` (a word at a line's start) in a file of
// "key value" lines; 0 when it is not there.
unsigned long long KeyedValue(const std::string& text, const char* key) {
  std::string k = std::string(key) + " ";
  size_t at = text.compare(0, k.size(), k) == 0 ? 0 : text.find("\n" + k);
  if (at == std::string::npos) return 0;
  if (at != 0) at++;
  return strtoull(text.c_str() + at + k.size(), nullptr, 10);
}

}  // namespace

std::string FindBwrap() {
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t pos = 0;
  while (pos < dirs.size()) {
    size_t end = dirs.find(':', pos);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(pos, end - pos);
    // Only absolute directories: a relative one names a place the caller
    // may not control.
    if (!dir.empty() && dir[0] == '/' && IsExecutableFile(dir + "/bwrap")) return dir + "/bwrap";
    pos = end + 1;
  }
  return "";
}

std::vector<std::string> Command(const Spec& spec, const std::vector<std::string>& command) {
  std::vector<std::string> a = {spec.bwrap, "--unshare-all", "--die-with-parent", "--new-session"};
  if (spec.noUserNamespaces) a.insert(a.end(), {"--unshare-user", "--disable-userns"});
  if (!spec.hostname.empty()) a.insert(a.end(), {"--hostname", spec.hostname});
  a.push_back("--clearenv");
  for (const auto& [name, value] : spec.env) a.insert(a.end(), {"--setenv", name, value});
  AddSystemDirectories(a);
  for (const std::string& etc : spec.etcFiles) a.insert(a.end(), {"--ro-bind-try", etc, etc});
  a.insert(a.end(), {"--proc", "/proc", "--dev", "/dev"});
  if (spec.tmpBytes > 0) a.insert(a.end(), {"--size", std::to_string(spec.tmpBytes)});
  a.insert(a.end(), {"--tmpfs", "/tmp"});
  if (!spec.bindDir.empty()) {
    a.insert(a.end(), {"--bind", spec.bindDir, spec.workDir});
  } else {
    if (spec.workBytes > 0) a.insert(a.end(), {"--size", std::to_string(spec.workBytes)});
    a.insert(a.end(), {"--tmpfs", spec.workDir});
  }
  for (const DataFile& f : spec.files) {
    if (!f.perms.empty()) a.insert(a.end(), {"--perms", f.perms});
    a.insert(a.end(), {"--file", std::to_string(f.fd), f.path});
  }
  for (const BoundFile& f : spec.bound)
    a.insert(a.end(), {"--ro-bind-fd", std::to_string(f.fd), f.path});
  if (spec.readOnly) a.insert(a.end(), {"--remount-ro", "/dev", "--remount-ro", "/"});
  if (spec.filterFd >= 0) a.insert(a.end(), {"--seccomp", std::to_string(spec.filterFd)});
  a.insert(a.end(), {"--chdir", spec.workDir, "--"});
  a.insert(a.end(), command.begin(), command.end());
  return a;
}

Spec BuildSpec(const std::string& bwrap, const std::string& buildDir) {
  Spec spec;
  spec.bwrap = bwrap;
  spec.workDir = "/build";
  spec.bindDir = buildDir;
  spec.env = {{"PATH", "/usr/bin:/bin"}, {"HOME", "/build"}, {"LC_ALL", "C"}};
  spec.etcFiles = {"/etc/alternatives", "/etc/ld.so.cache"};
  if (DIR* d = opendir("/etc")) {
    while (dirent* e = readdir(d))
      if (strncmp(e->d_name, "fpc", 3) == 0 && strstr(e->d_name, ".cfg") != nullptr)
        spec.etcFiles.push_back(std::string("/etc/") + e->d_name);
    closedir(d);
  }
  return spec;
}

std::vector<std::string> ShownHostPaths(const Spec& spec) {
  std::vector<std::string> shown = {"/usr"};
  for (const char* top : kSystemTops) {
    struct stat st;
    if (lstat(top, &st) == 0 && S_ISDIR(st.st_mode)) shown.push_back(top);
  }
  for (const std::string& etc : spec.etcFiles) shown.push_back(etc);
  if (!spec.bindDir.empty()) shown.push_back(spec.bindDir);
  return shown;
}

bool InsideShown(const std::string& dir, const std::vector<std::string>& shown,
                 std::string& where) {
  std::vector<std::pair<dev_t, ino_t>> marks;
  std::vector<std::string> names;
  for (const std::string& s : shown) {
    struct stat st;
    if (stat(s.c_str(), &st) != 0) continue;
    marks.push_back({st.st_dev, st.st_ino});
    names.push_back(s);
  }
  char* real = realpath(dir.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string path = real;
  free(real);
  // From the directory up to /, each of its places.
  for (;;) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
      for (size_t i = 0; i < marks.size(); i++)
        if (marks[i].first == st.st_dev && marks[i].second == st.st_ino) {
          where = names[i];
          return true;
        }
    if (path == "/" || path.empty()) return false;
    size_t slash = path.rfind('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

// ---- the system-call filter ------------------------------------------------

int Filter(const FilterRules& rules, std::string& why) {
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (ctx == nullptr) {
    why = "libseccomp cannot start a filter";
    return -1;
  }
  // The native ABI only; a call of another one fails.
  int rc = seccomp_attr_set(ctx, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(ENOSYS));
  std::vector<const char*> refused = {
      "ptrace", "process_vm_readv", "process_vm_writev", "kcmp", "pidfd_getfd", "keyctl",
      "add_key", "request_key", "bpf", "perf_event_open", "userfaultfd", "io_uring_setup",
      "io_uring_enter", "io_uring_register", "mount", "umount", "umount2", "fsopen", "fsmount",
      "fsconfig", "fspick", "move_mount", "open_tree", "mount_setattr", "pivot_root", "chroot",
      "unshare", "setns"};
  if (rules.noUncountedMemory)
    refused.insert(refused.end(), {"memfd_create", "memfd_secret", "shmget"});
  for (const char* name : refused) {
    int nr = seccomp_syscall_resolve_name(name);
    // A call this system does not know cannot be made either.
    if (nr == __NR_SCMP_ERROR) continue;
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), nr, 0);
  }
  if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
  const unsigned long kNamespaces[] = {CLONE_NEWNS,  CLONE_NEWUSER, CLONE_NEWPID,
                                       CLONE_NEWNET, CLONE_NEWIPC,  CLONE_NEWUTS,
                                       CLONE_NEWCGROUP, 0x00000080UL /* CLONE_NEWTIME */};
  for (unsigned long flag : kNamespaces)
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                            SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag));
  if (rules.oneProcess) {
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(fork), 0);
    if (rc == 0) rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(vfork), 0);
    if (rc == 0)
      rc = seccomp_rule_add(ctx, SCMP_ACT_ERRNO(EAGAIN), SCMP_SYS(clone), 1,
                            SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
  }
  int fd = rc == 0 ? memfd_create("kvrun-filter", MFD_CLOEXEC) : -1;
  if (rc == 0 && fd < 0) rc = -errno;
  if (rc == 0) rc = seccomp_export_bpf(ctx, fd);
  if (rc == 0 && lseek(fd, 0, SEEK_SET) != 0) rc = -errno;
  seccomp_release(ctx);
  if (rc != 0) {
    why = std::string("libseccomp cannot make the system-call filter: ") + strerror(-rc);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

// ---- the run's cgroup --------------------------------------------------------

bool MemoryGroupPossible(std::string& why) {
  bool v2 = false;
  std::string own = ReadSystemFile("/proc/self/cgroup");
  std::string base = MemoryGroupBase(own, v2);
  if (base.empty()) {
    why = "no memory cgroup hierarchy here";
    return false;
  }
  std::string probe = base + "/kvrun-probe." + std::to_string(getpid());
  if (mkdir(probe.c_str(), 0755) != 0) {
    why = "cannot make a cgroup in " + base + " (" + strerror(errno) + ")";
    return false;
  }
  rmdir(probe.c_str());
  return true;
}

Group MakeGroup(const std::string& name, uint64_t memoryBytes) {
  Group g;
  std::string own = ReadSystemFile("/proc/self/cgroup");
  bool v2 = false;
  std::string mem = MemoryGroupBase(own, v2);
  if (!mem.empty() && mkdir((mem + "/" + name).c_str(), 0755) == 0) {
    std::string dir = mem + "/" + name;
    std::string bytes = std::to_string(memoryBytes);
    bool limited = v2 ? WriteSmall(dir + "/memory.max", bytes)
                      : WriteSmall(dir + "/memory.limit_in_bytes", bytes);
    // No swap beside it: where the machine has swap, the limit holds for
    // memory and swap together.
    if (limited && v2) {
      WriteSmall(dir + "/memory.swap.max", "0");
    } else if (limited) {
      WriteSmall(dir + "/memory.memsw.limit_in_bytes", bytes);
    }
    if (limited) {
      g.memDir = dir;
      g.memV2 = v2;
    } else {
      rmdir(dir.c_str());
    }
  }
  std::string cpu = CpuGroupBase(own, v2);
  if (!cpu.empty()) {
    std::string dir = cpu + "/" + name;
    if (dir == g.memDir) {
      g.cpuDir = dir;
      g.cpuV2 = true;
    } else if (mkdir(dir.c_str(), 0755) == 0) {
      g.cpuDir = dir;
      g.cpuV2 = v2;
    }
  }
  return g;
}

bool JoinGroup(const Group& group) {
  std::string pid = std::to_string(getpid()) + "\n";
  bool ok = true;
  if (!group.memDir.empty()) ok = WriteSmall(group.memDir + "/cgroup.procs", pid) && ok;
  if (!group.cpuDir.empty() && group.cpuDir != group.memDir)
    ok = WriteSmall(group.cpuDir + "/cgroup.procs", pid) && ok;
  return ok;
}

double GroupCpuSeconds(const Group& group) {
  if (group.cpuDir.empty()) return 0;
  if (!group.cpuV2) {
    std::string text = ReadSystemFile(group.cpuDir + "/cpuacct.usage");
    return static_cast<double>(strtoull(text.c_str(), nullptr, 10)) * 1e-9;
  }
  return static_cast<double>(KeyedValue(ReadSystemFile(group.cpuDir + "/cpu.stat"), "usage_usec")) *
         1e-6;
}

uint64_t GroupPeakBytes(const Group& group) {
  if (group.memDir.empty()) return 0;
  std::string text = ReadSystemFile(group.memDir + (group.memV2 ? "/memory.peak"
                                                           : "/memory.max_usage_in_bytes"));
  return strtoull(text.c_str(), nullptr, 10);
}

namespace {

// The kills of the group's memory limit so far; on an older v1 kernel,
// which does not count them, how often the limit was met.
unsigned long long Kills(const Group& group) {
  if (group.memV2) return KeyedValue(ReadSystemFile(group.memDir + "/memory.events"), "oom_kill");
  std::string control = ReadSystemFile(group.memDir + "/memory.oom_control");
  if (control.find("oom_kill ") != std::string::npos) return KeyedValue(control, "oom_kill");
  return strtoull(ReadSystemFile(group.memDir + "/memory.failcnt").c_str(), nullptr, 10);
}

}  // namespace

bool ResetGroup(Group& group) {
  if (group.memDir.empty()) return true;
  bool reset = group.memV2 ? WriteSmall(group.memDir + "/memory.peak", "reset\n")
                           : WriteSmall(group.memDir + "/memory.max_usage_in_bytes", "0");
  if (!group.memV2) WriteSmall(group.memDir + "/memory.failcnt", "0");
  group.kills = Kills(group);
  return reset;
}

bool GroupHitMemoryLimit(const Group& group) {
  return !group.memDir.empty() && Kills(group) > group.kills;
}

void RemoveGroup(const Group& group) {
  if (!group.memDir.empty()) rmdir(group.memDir.c_str());
  if (!group.cpuDir.empty() && group.cpuDir != group.memDir) rmdir(group.cpuDir.c_str());
}

}  // namespace sandbox
