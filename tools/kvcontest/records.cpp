// kvcontest's records (records.h).
#include "tools/kvcontest/records.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kvalor/run_record.h"
#include "tools/kvcontest/files.h"
#include "tools/kvcontest/results.h"

namespace contest {

namespace {

// What the record of a judging holds; equal texts mean nothing changed.
// The grade file is kept whole, not as a hash of it: the grade file lies in
// the contestant's directory, where a contestant can read it and write
// another, and a hash that is not keyed (as FNV-1a) can be matched by a
// forged file of full marks. A copy can only be matched by the same bytes;
// a grade file is at most score::kMaxGradeFileSize, and the record lies in
// the state directory, which nobody but the organiser can read or write.
// Its lines end with CR LF, as every text file of the system; the grade
// file follows byte for byte.
std::string RecordText(const Contest& k, const Judging& c, const std::string& grades) {
  return CrLf("kvcontest record\n" + std::string("task ") + TaskOf(k, c).name + "\njudge " +
              k.tasks[c.task].judgeIdentity + "\nprogram " + c.program + " " +
              Identity(c.programStat) + "\ngrades " + std::to_string(grades.size()) + "\n") +
         grades;
}

// The largest record: its lines and a whole grade file.
constexpr size_t kMaxRecord = score::kMaxGradeFileSize + 4096;

}  // namespace

std::string DefaultStateDirectory(const std::string& contestants) {
  std::string base = contestants;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + ".kvcontest";
}

namespace {

// Whether the real path `where` is `dir` or lies below it.
bool Within(const std::string& where, const std::string& dir) {
  std::string inside = dir + (dir.back() == '/' ? "" : "/");
  return where == dir || where.compare(0, inside.size(), inside) == 0;
}

// The real path `path` would have: its parent's, with its last name.
std::string RealPathOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  char* real = realpath(parent.c_str(), nullptr);
  if (real == nullptr) return p;
  std::string r = real;
  free(real);
  return (r == "/" ? "" : r) + "/" + (slash == std::string::npos ? p : p.substr(slash + 1));
}

}  // namespace

int OpenStateDirectory(const std::string& path, const std::string& contestants, std::string& why) {
  const std::string outside =
      " lies in the contestants' directory, where they can write; give --state DIR outside it";
  if (Within(RealPathOf(path), contestants)) {
    why = "the state directory " + path + outside;
    return -1;
  }
  bool made = mkdir(path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST) {
    why = "cannot make the state directory " + path + ": " + Errno();
    return -1;
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot use the state directory " + path + ": " +
          (errno == ELOOP || errno == ENOTDIR ? std::string("it is not a directory (a link?)")
                                              : Errno());
    return -1;
  }
  // Judged by what was opened, not by the name again.
  struct stat st;
  char self[64];
  snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  char real[PATH_MAX];
  ssize_t n = readlink(self, real, sizeof real - 1);
  std::string where = n > 0 ? std::string(real, static_cast<size_t>(n)) : path;
  if (made) fchmod(fd, 0700);  // whatever the umask left
  if (fstat(fd, &st) != 0) {
    why = "cannot use the state directory " + path + ": " + Errno();
  } else if (Within(where, contestants)) {
    why = "the state directory " + path + outside;
  } else if (st.st_uid != geteuid()) {
    why = "the state directory " + path + " belongs to user " + std::to_string(st.st_uid) +
          ", not to this one (" + std::to_string(geteuid()) +
          "): its records cannot be trusted; remove it or give --state DIR";
  } else if ((st.st_mode & 022) != 0) {
    char mode[16];
    snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    why = "the state directory " + path + " can be written by others (mode " + mode +
          "): its records cannot be trusted; chmod 700 it or give --state DIR";
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

int64_t Points(const score::TaskEntry& task, const score::Grades& g) {
  return ScoreSum(g.results, task.points, task.tests, task.items);
}

bool AlreadyJudged(const Contest& k, Judging& c) {
  std::string record, why;
  if (!ReadAt(k.tasks[c.task].state, c.name + ".judged", kMaxRecord, record, why)) return false;
  std::string grades;
  std::string gradeName = score::GradeFileOf(TaskOf(k, c).name);
  if (!ReadAt(c.dir, gradeName, score::kMaxGradeFileSize, grades, why)) return false;
  struct stat gst;
  if (fstatat(c.dir, gradeName.c_str(), &gst, AT_SYMLINK_NOFOLLOW) != 0 ||
      Older(gst.st_mtim, c.programStat.st_mtim))
    return false;
  if (record != RecordText(k, c, grades)) return false;
  score::Grades g = score::ParseGrades(grades, TaskOf(k, c).tests, TaskOf(k, c).items);
  if (g.state != score::GradeState::kComplete) return false;
  c.points = Points(TaskOf(k, c), g);
  return true;
}

bool SaveRecord(const Contest& k, const Judging& c, const std::string& grades) {
  return ReplaceAt(k.tasks[c.task].state, c.name + ".judged", RecordText(k, c, grades));
}

void ForgetRecord(const Contest& k, const Judging& c) {
  unlinkat(k.tasks[c.task].state, (c.name + ".judged").c_str(), 0);
}

void SaveLog(const Contest& k, const Judging& c) {
  std::string text = c.log;
  text += "result: " + OutcomeText(k, c) + "\n";
  ReplaceAt(k.tasks[c.task].state, c.name + ".log", CrLf(text));
}

namespace {

// The builds file's field: every byte below 0x20, every 0x7F and every
// backslash as \xNN, so that neither TAB nor LF occurs in it.
std::string BuildsField(const std::string& text) {
  std::string out;
  for (unsigned char b : text) {
    if (b < 0x20 || b == 0x7F || b == '\\') {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

// The largest line of the builds file kvcontest keeps for one judging.
constexpr size_t kMaxBuildLine = 16 * 1024;

}  // namespace

void SaveFound(const Contest& k, const Judging& c) {
  std::string line = BuildsField(ScorerName(c.name)) + "\t" + BuildsField(TaskOf(k, c).name) +
                     "\t" + c.found + "\t" + BuildsField(c.foundText) + "\n";
  if (line.size() > kMaxBuildLine) line = line.substr(0, kMaxBuildLine - 4) + "...\n";
  ReplaceAt(k.tasks[c.task].state, c.name + ".build", line);
}

bool WriteBuilds(const Contest& k, const std::string& name) {
  std::string all, line, why;
  for (const std::string& contestant : k.contestants)
    for (const auto& [task, state] : k.taskStates)
      if (ReadAt(state, contestant + ".build", kMaxBuildLine, line, why)) all += line;
  return ReplaceAt(k.state, name, all);
}

}  // namespace contest
