// Files of kvcontest (files.h).
#include "tools/kvcontest/files.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace contest {

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

std::string Errno() { return strerror(errno); }

bool ReadAt(int dir, const std::string& name, size_t limit, std::string& bytes, std::string& why) {
  int fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = name + ": " + (errno == ELOOP ? std::string("a symbolic link") : Errno());
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = name + ": not a regular file";
    close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    why = name + ": larger than " + std::to_string(limit) + " bytes";
    close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = name + ": " + Errno();
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > limit) {
      why = name + ": larger than " + std::to_string(limit) + " bytes";
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

bool CreateAt(int dir, const std::string& name, const std::string& bytes, mode_t mode) {
  if (unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return false;
  int fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0)
      ok = false;
    else
      done += static_cast<size_t>(w);
  }
  if (fchmod(fd, mode) != 0) ok = false;  // the umask does not decide
  return close(fd) == 0 && ok;
}

bool ReplaceAt(int dir, const std::string& name, const std::string& bytes) {
  std::string temporary = name + "." + std::to_string(getpid()) + ".new";
  if (!CreateAt(dir, temporary, bytes, 0644)) return false;
  if (renameat(dir, temporary.c_str(), dir, name.c_str()) != 0) {
    unlinkat(dir, temporary.c_str(), 0);
    return false;
  }
  return true;
}

std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void RemoveTree(const std::string& dir) {
  if (!dir.empty()) nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string FreshDirectory(const std::string& base, const std::string& prefix) {
  std::string buffer = base + "/" + prefix + ".XXXXXX";
  if (mkdtemp(&buffer[0]) == nullptr) return "";
  return buffer;
}

std::string TempBase() {
  const char* base = getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

std::string Identity(const struct stat& st) {
  char buf[128];
  snprintf(buf, sizeof buf, "%llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(st.st_dev),
           static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
           static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  return buf;
}

bool Older(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace contest
