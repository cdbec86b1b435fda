// Shows or writes time files, the 8 bytes a runner leaves for every test:
// the running time in ticks of 1/18.2 second and the run status, two signed
// 32-bit little-endian integers.
//
//   kvtime [--limit SECONDS] FILE...        shows each file
//   kvtime --write FILE TICKS [STATUS]      writes one; TICKS may be given
//                                           as seconds, "1.5s"
//
// Shown: the ticks, the seconds the checker makes of them (ticks x 5 / 91),
// the status and what it means, and with --limit whether the checker lets
// the run pass. Exit status: 0 every file shown is a time file, 1 some are
// missing or too short, 2 wrong arguments or a file that cannot be written.
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "kvalor/catalogue.h"

namespace {

const char kUsage[] =
    "usage: kvtime [--limit SECONDS] FILE...\n"
    "       kvtime --write FILE TICKS [STATUS]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "A time file holds two signed 32-bit little-endian integers: the running time\n"
      "in ticks of 1/18.2 second, and the run status (negative: the run failed, and\n"
      "the grade file shows 999 as its time). The checker takes ticks x 5 / 91 as the\n"
      "seconds and lets a run pass when they are at most the time limit.\n"
      "  FILE...           show each time file (with --limit SECONDS: also whether the\n"
      "                    checker lets the run pass that limit)\n"
      "  --write FILE TICKS [STATUS]\n"
      "                    write a time file; TICKS is a whole number of ticks, or\n"
      "                    seconds followed by s (1.5s: the nearest whole ticks);\n"
      "                    STATUS defaults to 0\n"
      "Statuses of the runner kvrun: 0 ended normally, -1 could not start or non-zero\n"
      "exit status, -2 ended by a signal, -3 stopped at the time limit, -4 stopped at\n"
      "the wall-clock bound, -5 stopped at the memory limit, -6 stopped at the\n"
      "output-size bound.\n"
      "Exit status: 0 every file shown is a time file; 1 some are missing, too short\n"
      "or not regular files; 2 wrong arguments, or a file that cannot be written.\n");
  return 0;
}

int Wrong(const std::string& what) {
  fprintf(stderr, "kvtime: %s\n%s(kvtime --help tells more)\n", what.c_str(), kUsage);
  return 2;
}

bool ParseInt32(const char* s, int32_t& value) {
  char* end = nullptr;
  errno = 0;
  long long v = strtoll(s, &end, 10);
  if (end == s || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// A whole number of ticks, or seconds with an "s" after them.
bool ParseTicks(const std::string& s, int32_t& ticks) {
  if (s.size() > 1 && s.back() == 's') {
    std::string number = s.substr(0, s.size() - 1);
    char* end = nullptr;
    double seconds = strtod(number.c_str(), &end);
    if (end == number.c_str() || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
      return false;
    double t = std::nearbyint(seconds * 18.2);
    if (t > INT32_MAX) return false;
    ticks = static_cast<int32_t>(t);
    return true;
  }
  return ParseInt32(s.c_str(), ticks);
}

int32_t FromLittleEndian(const unsigned char* b) {
  uint32_t v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return static_cast<int32_t>(v);
}

const char* StatusMeaning(int32_t status) {
  switch (status) {
    case 0: return "ended normally";
    case -1: return "failed: could not start, or a non-zero exit status";
    case -2: return "failed: ended by a signal";
    case -3: return "failed: stopped at the time limit";
    case -4: return "failed: stopped at the wall-clock bound";
    case -5: return "failed: stopped at the memory limit";
    case -6: return "failed: stopped at the output-size bound";
  }
  return status > 0 ? "counts as ended normally" : "failed";
}

// The seconds as the checker computes them, in extended precision.
long double Seconds(int32_t ticks) { return TicksToSeconds(ticks); }

// Shows one file; false when it is no usable time file. Read without
// following a link and without waiting on a FIFO: a contestant's directory
// may hold anything.
bool Show(const char* path, bool withLimit, double limit) {
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) {
      printf("%s: missing: the checker reports the test as not run\n", path);
    } else {
      printf("%s: cannot be read (%s)\n", path, strerror(errno));
    }
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    printf("%s: not a regular file\n", path);
    return false;
  }
  unsigned char bytes[9];
  ssize_t got = 0;
  while (got < 9) {
    ssize_t n = read(fd, bytes + got, static_cast<size_t>(9 - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  if (got < 8) {
    printf("%s: %zd bytes, shorter than a time file (8 bytes): the checker stops with fatal "
           "error 100\n",
           path, got);
    return false;
  }
  int32_t ticks = FromLittleEndian(bytes);
  int32_t status = FromLittleEndian(bytes + 4);
  printf("%s: %d ticks (%.3Lf s), status %d (%s)", path, ticks, Seconds(ticks), status,
         StatusMeaning(status));
  if (withLimit)
    printf(", %s the limit of %g s", Seconds(ticks) <= static_cast<long double>(limit) ? "within"
                                                                                       : "over",
           limit);
  if (info.st_size > 8)
    printf(", then %lld more bytes, which the checker ignores",
           static_cast<long long>(info.st_size - 8));
  printf("\n");
  return true;
}

int Write(const char* path, int32_t ticks, int32_t status) {
  unsigned char bytes[8];
  for (int i = 0; i < 4; i++) {
    bytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(ticks) >> (8 * i));
    bytes[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(status) >> (8 * i));
  }
  // An earlier file is replaced, never written through.
  unlink(path);
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes);
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (!ok) {
    fprintf(stderr, "kvtime: cannot write %s: %s\n", path, strerror(errno));
    return 2;
  }
  return Show(path, false, 0) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return Help();
  if (argc < 2) return Wrong("give the time files to show, or --write");
  if (strcmp(argv[1], "--write") == 0) {
    if (argc != 4 && argc != 5)
      return Wrong("--write needs FILE TICKS [STATUS], not " + std::to_string(argc - 2) +
                   " arguments");
    int32_t ticks = 0, status = 0;
    if (!ParseTicks(argv[3], ticks))
      return Wrong(std::string("TICKS must be a whole number of ticks or seconds such as 1.5s, "
                               "not '") + argv[3] + "'");
    if (argc == 5 && !ParseInt32(argv[4], status))
      return Wrong(std::string("STATUS must be a whole number, not '") + argv[4] + "'");
    return Write(argv[2], ticks, status);
  }
  int first = 1;
  bool withLimit = false;
  double limit = 0;
  if (strcmp(argv[1], "--limit") == 0) {
    if (argc < 3) return Wrong("--limit needs a number of seconds");
    char* end = nullptr;
    limit = strtod(argv[2], &end);
    if (end == argv[2] || *end != '\0' || !std::isfinite(limit))
      return Wrong(std::string("--limit needs a number of seconds, not '") + argv[2] + "'");
    withLimit = true;
    first = 3;
  }
  if (first >= argc) return Wrong("give the time files to show");
  for (int i = first; i < argc; i++)
    if (argv[i][0] == '-' && argv[i][1] != '\0')
      return Wrong(std::string("unknown option '") + argv[i] + "'");
  bool all = true;
  for (int i = first; i < argc; i++) all = Show(argv[i], withLimit, limit) && all;
  return all ? 0 : 1;
}
