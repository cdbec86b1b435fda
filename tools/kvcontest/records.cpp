// kvcontest's records (records.h).
#include "tools/kvcontest/records.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "tools/kvcontest/files.h"
#include "tools/kvcontest/results.h"

namespace contest {

namespace {

// FNV-1a: the record only has to notice a grade file changed since.
uint64_t Hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// What the record of a judging holds; equal texts mean nothing changed.
std::string RecordText(const Contest& k, const Contestant& c, const std::string& grades) {
  char hash[32];
  snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Hash(grades)));
  return "kvcontest record\n" + std::string("task ") + k.task.name + "\njudge " + k.judgeIdentity +
         "\nprogram " + c.program + " " + Identity(c.programStat) + "\ngrades " +
         std::to_string(grades.size()) + " " + hash + "\n";
}

}  // namespace

int64_t Points(const score::TaskEntry& task, const score::Grades& g) {
  int64_t points = 0;
  for (int t = 1; t <= task.tests; t++)
    for (int r = 1; r <= task.items; r++)
      if (g.results[r][t] == 1) points += task.points[r][t];
  return points;
}

bool AlreadyJudged(const Contest& k, Contestant& c) {
  std::string record, why;
  if (!ReadAt(k.state, c.name + ".judged", 4096, record, why)) return false;
  std::string grades;
  std::string gradeName = score::GradeFileOf(k.task.name);
  if (!ReadAt(c.dir, gradeName, score::kMaxGradeFileSize, grades, why)) return false;
  struct stat gst;
  if (fstatat(c.dir, gradeName.c_str(), &gst, AT_SYMLINK_NOFOLLOW) != 0 ||
      Older(gst.st_mtim, c.programStat.st_mtim))
    return false;
  if (record != CrLf(RecordText(k, c, grades))) return false;
  score::Grades g = score::ParseGrades(grades, k.task.tests, k.task.items);
  if (g.state != score::GradeState::kComplete) return false;
  c.points = Points(k.task, g);
  return true;
}

bool SaveRecord(const Contest& k, const Contestant& c, const std::string& grades) {
  return ReplaceAt(k.state, c.name + ".judged", CrLf(RecordText(k, c, grades)));
}

void ForgetRecord(const Contest& k, const Contestant& c) {
  unlinkat(k.state, (c.name + ".judged").c_str(), 0);
}

void SaveLog(const Contest& k, const Contestant& c) {
  std::string text = c.log;
  text += "result: " + OutcomeText(k, c) + "\n";
  ReplaceAt(k.state, c.name + ".log", CrLf(text));
}

}  // namespace contest
