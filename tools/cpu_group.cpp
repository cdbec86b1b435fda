#include "tools/cpu_group.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One line of /proc/PID/cgroup: "ID:CONTROLLERS:PATH".
struct GroupLine {
  std::string id;
  std::string controllers;  // between commas: ",cpu,cpuacct,"
  std::string path;
};

std::vector<GroupLine> GroupLines(const std::string& own) {
  std::vector<GroupLine> lines;
  size_t pos = 0;
  while (pos < own.size()) {
    size_t end = own.find('\n', pos);
    if (end == std::string::npos) end = own.size();
    std::string line = own.substr(pos, end - pos);
    pos = end + 1;
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    lines.push_back({line.substr(0, first), "," + line.substr(first + 1, second - first - 1) + ",",
                     line.substr(second + 1)});
  }
  return lines;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The v1 hierarchy of `controller`, mounted under one of `mounts`, that
// holds the cgroup named by a line of `own` with `file` in it.
std::string V1Base(const std::string& own, const char* controller,
                   std::initializer_list<const char*> mounts, const char* file) {
  for (const GroupLine& line : GroupLines(own)) {
    if (line.controllers.find("," + std::string(controller) + ",") == std::string::npos) continue;
    for (const char* mount : mounts) {
      std::string base = std::string(mount) + (line.path == "/" ? "" : line.path);
      if (Exists(base + "/" + file)) return base;
    }
  }
  return "";
}

// The v2 cgroup of `own` in the unified hierarchy at /sys/fs/cgroup.
std::string V2Base(const std::string& own) {
  for (const GroupLine& line : GroupLines(own))
    if (line.controllers == ",," && line.id == "0" &&
        Exists("/sys/fs/cgroup/cgroup.controllers"))
      return "/sys/fs/cgroup" + (line.path == "/" ? std::string() : line.path);
  return "";
}

}  // namespace

std::string CpuGroupBase(const std::string& own, bool& v2) {
  std::string base = V1Base(own, "cpuacct",
                            {"/sys/fs/cgroup/cpuacct", "/sys/fs/cgroup/cpu,cpuacct",
                             "/sys/fs/cgroup/cpuacct,cpu"},
                            "cpuacct.usage");
  v2 = base.empty();
  return base.empty() ? V2Base(own) : base;
}

std::string MemoryGroupBase(const std::string& own, bool& v2) {
  std::string base = V1Base(own, "memory", {"/sys/fs/cgroup/memory"}, "memory.limit_in_bytes");
  v2 = base.empty();
  if (!base.empty()) return base;
  base = V2Base(own);
  // A child's memory.max exists only where the parent hands the
  // controller down.
  std::string control = " " + ReadSystemFile(base + "/cgroup.subtree_control") + " ";
  for (char& c : control)
    if (c == '\n') c = ' ';
  return !base.empty() && control.find(" memory ") != std::string::npos ? base : "";
}

std::string ReadSystemFile(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > 65536) break;
  }
  close(fd);
  return text;
}
