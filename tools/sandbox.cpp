#include "tools/sandbox.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sandbox {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return access(path.c_str(), X_OK) == 0 && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The top-level directories that lead into /usr on a merged system, as
// the same links, or that are directories of their own on an older one,
// read-only.
void AddSystemDirectories(std::vector<std::string>& a) {
  a.insert(a.end(), {"--ro-bind", "/usr", "/usr"});
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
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
  if (!spec.programName.empty() && spec.programFd >= 0)
    a.insert(a.end(), {"--perms", "0555", "--ro-bind-data", std::to_string(spec.programFd),
                       spec.workDir + "/" + spec.programName});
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

}  // namespace sandbox
