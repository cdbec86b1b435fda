#include "tests/nearest/nearest_test_support.h"

#include <iconv.h>

#include "tests/support/checker_launch.h"

std::string Utf8Of(const std::string& cp1250) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  std::string in = cp1250, out(in.size() * 3 + 1, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
    return "(no conversion)";
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

std::string NearestInput(long long qx, long long qy,
                         const std::vector<std::pair<long long, long long>>& points) {
  std::vector<std::string> lines = {std::to_string(points.size()) + " " + std::to_string(qx) +
                                    " " + std::to_string(qy)};
  for (const auto& p : points) lines.push_back(std::to_string(p.first) + " " + std::to_string(p.second));
  return Crlf(lines);
}

NearestContest LayOutNearest(const std::vector<NearestTest>& tests, const std::string& checker,
                             int items) {
  NearestContest c;
  c.Root = MakeTempDir();
  c.Judge = c.Root + "/judge";
  c.Work = c.Root + "/work";
  RunProgram({"mkdir", "-p", c.Judge, c.Work}, c.Root);
  std::string three, two;
  for (size_t i = 0; i < tests.size(); i++) three += " 3", two += " 2";
  std::vector<std::string> entry = {"1", "KOZEL", "1.0", std::to_string(tests.size()),
                                    std::to_string(items), three};
  if (items == 2) entry.push_back(two);
  WriteFile(c.Judge + "/verseny.dat", Crlf(entry));
  WriteFile(c.Work + "/KOZEL.exe", "contestant program");
  for (size_t i = 0; i < tests.size(); i++) {
    std::string id = TestIdOf(static_cast<int>(i) + 1);
    WriteFile(c.Judge + "/KOZEL.be" + id, tests[i].Input);
    WriteFile(c.Judge + "/KOZEL.ki" + id, "the reference output\r\n");
    WriteFile(c.Work + "/KOZEL.ki" + id, tests[i].Output);
    WriteFile(c.Work + "/KOZEL.st" + id, TimeBytes(1, 0));
  }
  InstallChecker(checker, c.Judge, "KOZEL.exe");
  return c;
}

ProgramRun JudgeNearest(const NearestContest& contest) {
  return RunInstalledCheckerFull(contest.Judge, "KOZEL.exe", contest.Work, {});
}
