// Shows or writes time files, the 8 bytes a runner leaves for every test:
// the running time in ticks of 1/18.2 second and the run status, two signed
// 32-bit little-endian integers; with each, the runner's record of the run
// beside it (TASK.fu<id> beside TASK.st<id>) when there is one.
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
#include <getopt.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "kvalor/catalogue.h"
#include "kvalor/run_record.h"

namespace {

const char kUsage[] =
    "usage: kvtime [--limit SECONDS] FILE...\n"
    "       kvtime --write FILE TICKS [STATUS]\n";

int Help() {
  printf("%s", kUsage);
  printf(
      "A time file holds two signed 32-bit little-endian integers: the running time\n"
      "in ticks of 1/18.2 second, and the run status (negative: the run failed, and\n"
      "the grade file shows %d as its time). The checker takes ticks x 5 / 91 as the\n"
      "seconds and lets a run pass when they are at most the time limit. Beside\n"
      "TASK.st<id>, kvrun leaves its record of the run, TASK.fu<id> (CPU and wall\n"
      "milliseconds, peak memory, status, exit status or signal, protection): it is\n"
      "shown on a second line.\n"
      "  FILE...           show each time file (with --limit SECONDS: also whether the\n"
      "                    checker lets the run pass that limit)\n"
      "  --write FILE TICKS [STATUS]\n"
      "                    write a time file; TICKS is a whole number of ticks, or\n"
      "                    seconds followed by s (1.5s: the nearest whole ticks);\n"
      "                    STATUS defaults to 0\n"
      "Statuses of the runner kvrun:\n",
      kFailedRunTime);
  for (int32_t status = kRunEnded; status >= kLowestRunStatus; status--)
    printf("  %2d  %s\n", status, RunStatusWords(status));
  printf(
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

std::string StatusMeaning(int32_t status) {
  const char* words = RunStatusWords(status);
  if (words == nullptr) return RunStatusFailed(status) ? "failed" : "counts as ended normally";
  return RunStatusFailed(status) ? std::string("failed: ") + words : words;
}

// The seconds as the checker computes them, in extended precision.
long double Seconds(int32_t ticks) { return TicksToSeconds(ticks); }

// The record of the run beside time file `path` (TASK.st<id>: TASK.fu<id>),
// read as the time file is and at most one record's bytes; "" when the
// name is no time file's.
std::string RecordPathOf(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t at = path.rfind(TestFileExtension(kTestTime));
  if (at == std::string::npos || (slash != std::string::npos && at < slash) ||
      at + 4 != path.size())
    return "";
  return path.substr(0, at) + TestFileExtension(kTestRunRecord) + path.substr(at + 3);
}

// Shows the runner's record of the run beside time file `path`, when
// there is one: a second line, indented.
void ShowRecord(const char* path) {
  std::string record = RecordPathOf(path);
  if (record.empty()) return;
  int fd = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return;
  struct stat info;
  char text[kRunDetailsBytes];
  ssize_t got = 0;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    while (got < kRunDetailsBytes) {
      ssize_t n = read(fd, text + got, static_cast<size_t>(kRunDetailsBytes - got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += n;
    }
  }
  close(fd);
  RunDetails d;
  if (!ParseRunDetails(text, static_cast<int>(got), d)) {
    printf("  %s: not a record of the runner's\n", record.c_str());
    return;
  }
  std::string ended = d.Signal != 0     ? std::string("signal ") + std::to_string(d.Signal) +
                                              " (" + strsignal(d.Signal) + ")"
                      : d.ExitCode >= 0 ? "exit status " + std::to_string(d.ExitCode)
                                        : std::string("no exit status");
  printf("  %s: %lld ms CPU, %lld ms wall, peak %.1f MiB, status %d, %s, protection %s\n",
         record.c_str(), static_cast<long long>(d.CpuMs), static_cast<long long>(d.WallMs),
         static_cast<double>(d.PeakKiB) / 1024.0, d.Status, ended.c_str(),
         RunProtectionWord(d.Protection));
}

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
  uint8_t bytes[kTimeFileBytes];
  ssize_t got = 0;
  while (got < kTimeFileBytes) {
    ssize_t n = read(fd, bytes + got, static_cast<size_t>(kTimeFileBytes - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  if (got < kTimeFileBytes) {
    printf("%s: %zd bytes, shorter than a time file (%d bytes): the checker stops with fatal "
           "error 100\n",
           path, got, kTimeFileBytes);
    return false;
  }
  TimeRecord record = DecodeTimeRecord(bytes);
  int32_t ticks = record.Ticks;
  printf("%s: %d ticks (%.3Lf s), status %d (%s)", path, ticks, Seconds(ticks), record.Status,
         StatusMeaning(record.Status).c_str());
  if (withLimit)
    printf(", %s the limit of %g s", Seconds(ticks) <= static_cast<long double>(limit) ? "within"
                                                                                       : "over",
           limit);
  if (info.st_size > kTimeFileBytes)
    printf(", then %lld more bytes, which the checker ignores",
           static_cast<long long>(info.st_size - kTimeFileBytes));
  printf("\n");
  ShowRecord(path);
  return true;
}

int Write(const char* path, int32_t ticks, int32_t status) {
  uint8_t bytes[kTimeFileBytes];
  EncodeTimeRecord(TimeRecord{ticks, status}, bytes);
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
  // '+': the options come first, so that a negative STATUS after --write
  // is a value, not an option.
  const option kOptions[] = {{"help", no_argument, nullptr, 'h'},
                             {"limit", required_argument, nullptr, 'l'},
                             {"write", required_argument, nullptr, 'w'},
                             {nullptr, 0, nullptr, 0}};
  opterr = 0;
  bool withLimit = false;
  double limit = 0;
  const char* writeTo = nullptr;
  for (;;) {
    int index = 0;
    int c = getopt_long(argc, argv, "+:h", kOptions, &index);
    if (c == -1) break;
    if (c == 'h') return Help();
    if (c == ':') {
      if (optopt == 'w') return Wrong("--write needs FILE TICKS [STATUS], not 0 arguments");
      return Wrong("--limit needs a number of seconds");
    }
    if (c == '?') return Wrong(std::string("unknown option '") + argv[optind - 1] + "'");
    if (c == 'w') writeTo = optarg;
    if (c == 'l') {
      char* end = nullptr;
      limit = strtod(optarg, &end);
      if (end == optarg || *end != '\0' || !std::isfinite(limit))
        return Wrong(std::string("--limit needs a number of seconds, not '") + optarg + "'");
      withLimit = true;
    }
  }
  int first = optind;
  if (writeTo != nullptr) {
    int values = argc - first;
    if (values != 1 && values != 2)
      return Wrong("--write needs FILE TICKS [STATUS], not " + std::to_string(values + 1) +
                   " arguments");
    int32_t ticks = 0, status = 0;
    if (!ParseTicks(argv[first], ticks))
      return Wrong(std::string("TICKS must be a whole number of ticks or seconds such as 1.5s, "
                               "not '") + argv[first] + "'");
    if (values == 2 && !ParseInt32(argv[first + 1], status))
      return Wrong(std::string("STATUS must be a whole number, not '") + argv[first + 1] + "'");
    return Write(writeTo, ticks, status);
  }
  if (argc < 2) return Wrong("give the time files to show, or --write");
  if (first >= argc) return Wrong("give the time files to show");
  // A name that looks like an option is one given too late, unless "--"
  // ended the options.
  bool ended = first > 1 && strcmp(argv[first - 1], "--") == 0;
  for (int i = first; i < argc && !ended; i++)
    if (argv[i][0] == '-' && argv[i][1] != '\0')
      return Wrong(std::string("unknown option '") + argv[i] + "'");
  bool all = true;
  for (int i = first; i < argc; i++) all = Show(argv[i], withLimit, limit) && all;
  return all ? 0 : 1;
}
