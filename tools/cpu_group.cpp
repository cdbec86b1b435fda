#include "tools/cpu_group.h"

#include <sys/stat.h>

std::string CpuGroupBase(const std::string& own, bool& v2) {
  std::string unified;
  size_t pos = 0;
  while (pos < own.size()) {
    size_t end = own.find('\n', pos);
    if (end == std::string::npos) end = own.size();
    std::string line = own.substr(pos, end - pos);
    pos = end + 1;
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    std::string path = line.substr(second + 1);
    if (controllers == ",," && line.compare(0, first, "0") == 0) unified = path;
    if (controllers.find(",cpuacct,") == std::string::npos) continue;
    for (const char* mount : {"/sys/fs/cgroup/cpuacct", "/sys/fs/cgroup/cpu,cpuacct",
                              "/sys/fs/cgroup/cpuacct,cpu"}) {
      struct stat st;
      std::string base = std::string(mount) + (path == "/" ? "" : path);
      if (stat((base + "/cpuacct.usage").c_str(), &st) == 0) {
        v2 = false;
        return base;
      }
    }
  }
  struct stat st;
  if (!unified.empty() && stat("/sys/fs/cgroup/cgroup.controllers", &st) == 0) {
    v2 = true;
    return "/sys/fs/cgroup" + (unified == "/" ? std::string() : unified);
  }
  return "";
}
