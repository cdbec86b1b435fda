#include "tools/results_page.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "kvalor/kvalor.h"
#include "kvalor/run_record.h"

namespace page {

namespace {


// ---- verdicts -------------------------------------------------------------------

// The colour of each kind, a pale one so that the points stay legible;
// the browser test looks for them in a screenshot.
const char* const kKindColour[kKindCount] = {"#9fdf9f", "#f28b8b", "#f5b971", "#8fb8ef",
                                             "#c9a8e8", "#bdbdbd", "#efe27a", "#eeeeee",
                                             "#e87ab8", "#7fd3d0", "#b8a07a"};
const char* const kKindNames[kKindCount] = {
    "correct",    "wrong answer", "output format", "time limit", "no output",   "no program",
    "test problem", "not judged", "run error",     "memory limit", "output bound"};

// The check gave these verdicts: a witness comes from judging again.
bool CheckKind(VerdictKind kind) { return kind == kKindWrong || kind == kKindFormat; }

// ---- text -----------------------------------------------------------------------

// UTF-8 as given, each byte that is not part of a valid sequence replaced by
// U+FFFD, control bytes by U+FFFD too: a directory name may hold anything.
std::string CleanUtf8(const std::string& s) {
  // Walks the bytes once: at each position it either copies a whole sequence or replaces a single
  // byte, so i moves forward in every round.
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The length comes from the lead byte's top bits: 110 gives 2, 1110 gives 3, 11110 gives 4.
    // For example 0xC5 >> 5 is 6, so two bytes. A continuation byte such as 0x85 matches none of
    // them and gets 0, which marks it as bad.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The size test comes before the loop reads ahead, so a sequence cut off at the end of the
    // string is not read past it. Tab is the one control byte below 0x20 that is kept; a line
    // break is replaced.
    bool ok = n > 0 && i + n <= s.size() && (c >= 0x20 || c == '\t') && c != 0x7F;
    for (size_t k = 1; ok && k < n; k++)
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    // The lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids.
    if (ok && n == 2) ok = c >= 0xC2;
    if (ok) {
      out.append(s, i, n);
      i += n;
    } else {
      // Just one byte is skipped, so that good text right after a bad byte survives: 0xC5 followed
      // by 'A' becomes U+FFFD and 'A'.
      out += "\xEF\xBF\xBD";
      i++;
    }
  }
  return out;
}

// UTF-8 text for an HTML text node or a quoted attribute.
std::string Html(const std::string& utf8) {
  // Works byte by byte, which is right for UTF-8 because the bytes of a longer sequence are 0x80
  // or above and match no case. Apply it once per text: a second pass would turn "&lt;" into
  // "&amp;lt;".
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// For measured times, with two decimals: 1.5 gives "1.50 s".
std::string Seconds(long double s) {
  char text[64];
  snprintf(text, sizeof text, "%.2Lf s", s);
  return text;
}

// For limits, with up to six significant digits and no trailing zeros: 1.5 gives "1.5 s" and 2
// gives "2 s".
std::string Limit(long double s) {
  char text[64];
  snprintf(text, sizeof text, "%.6Lg s", s);
  return text;
}

// A grade file's time in words, against the limit.
std::string TimeText(int32_t ticks, long double limit) {
  if (ticks == -1) return "not run";
  if (ticks == kFailedRunTime) return std::to_string(kFailedRunTime) + " ticks: the run failed";
  long double s = TicksToSeconds(ticks);
  return Seconds(s) + " of " + Limit(limit) + " (" + std::to_string(ticks) + " ticks)";
}

// ---- the contestant's files, read as a contest run reads them -------------------

std::string StatusText(int32_t status);

// The run status of a time file (ticks, then the status), read under the
// contest run's rule for a contestant's file, in words; `status` set to it
// when the file was read, left alone when not.
std::string RunStatus(const std::string& path, int32_t* status = nullptr) {
  uint32_t code = 0;
  PlatformHandle h = PlatformOpenGuarded(path.c_str(), kPlainFile, kMaxOutputBytes, &code);
  if (h == kNoHandle) {
    if (code == kPlatformFileNotFound || code == kPlatformPathNotFound)
      return "there is no time file";
    return "the time file is not read: " + score::WhatStandsAt(path);
  }
  uint8_t bytes[kTimeFileBytes];
  uint32_t have = 0;
  while (have < kTimeFileBytes) {
    uint32_t got = 0;
    if (!PlatformRead(h, bytes + have, kTimeFileBytes - have, &got, &code) || got == 0) break;
    have += got;
  }
  PlatformClose(h);
  if (have < kTimeFileBytes)
    return "the time file is shorter than " + std::to_string(kTimeFileBytes) + " bytes";
  TimeRecord record = DecodeTimeRecord(bytes);
  if (status != nullptr) *status = record.Status;
  return StatusText(record.Status) + " (the time file: " + std::to_string(record.Ticks) +
         " ticks, " + Seconds(TicksToSeconds(record.Ticks)) + ")";
}

std::string StatusText(int32_t status) {
  if (const char* phrase = RunStatusPhrase(status)) return std::string("the program ") + phrase;
  return "the run status " + std::to_string(status) + " is none the runner writes";
}

// dir is the judge's directory for an input and the contestant's for an output or a time file.
std::string TestPath(const std::string& dir, const std::string& task, TestFile file, int t) {
  return dir + "/" + score::TestFileOf(task, file, t);
}

// The runner's record of the run of test `t` (TASK.fu<id>), read under the
// same rule: false when there is none or it is no record line.
bool RunRecordOf(const std::string& dir, const std::string& task, int t, RunDetails& details) {
  uint32_t code = 0;
  std::string path = TestPath(dir, task, kTestRunRecord, t);
  PlatformHandle h = PlatformOpenGuarded(path.c_str(), kPlainFile, kMaxOutputBytes, &code);
  if (h == kNoHandle) return false;
  char bytes[kRunDetailsBytes];
  uint32_t have = 0;
  while (have < sizeof bytes) {
    uint32_t got = 0;
    if (!PlatformRead(h, bytes + have, sizeof bytes - have, &got, &code) || got == 0) break;
    have += got;
  }
  PlatformClose(h);
  return ParseRunDetails(bytes, static_cast<int>(have), details);
}

// A run's time: the runner's own milliseconds beside the grade file's
// ticks, against the limit.
std::string RunTimeText(int32_t ticks, long double limit, const RunDetails* details) {
  if (details == nullptr || ticks == -1) return TimeText(ticks, limit);
  std::string ms = std::to_string(details->CpuMs) + " ms of " + Limit(limit) + " (";
  if (ticks == kFailedRunTime)
    ms += std::to_string(kFailedRunTime) + " ticks: the run failed";
  else
    ms += std::to_string(ticks) + " ticks";
  return ms + "; wall " + std::to_string(details->WallMs) + " ms, " +
         std::to_string(details->PeakKiB) + " KiB)";
}

// ---- judging a test again ---------------------------------------------------------

// The answers of the task's view program (programs/view.cpp) for one test.
struct Judged {
  // Starts false, so an early return of JudgeAgain has to set just Failure.
  bool Ok = false;
  std::string Verdict;  // Windows-1250, as the check recorded it
  std::string Witness;  // ASCII
  std::string Svg;      // the compact picture, when asked for
  std::string Failure;  // when not Ok
};

// Runs `argv` (argv[0] a path) with no standard input and its standard
// error dropped, and gives what it wrote on its standard output, at most
// `most` bytes; false with `failure` set when it could not be run or did not
// end with status 0.
bool RunForAnswers(const std::vector<std::string>& argv, size_t most, std::string& bytes,
                   std::string& failure) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure = "no pipe for the view program";
    return false;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    failure = "the view program could not be started";
    return false;
  }
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 2);
    }
    dup2(fds[1], 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (bytes.size() < most) bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    failure = "the view program " + argv[0] + " did not answer";
    return false;
  }
  return true;
}

// What the page asks of the view program for one contestant: the tests to
// judge again, and which of them to draw.
struct Asked {
  int Test;
  bool Picture;
};

// The view program's answers for `asked`, in order, from one run of it: each
// test judged in a child of its own there, so that a test input that ends
// the check costs that test's witness alone.
std::vector<Judged> JudgeAgain(const PageRequest& r, const PageTask& task,
                               const std::string& prefix, const PageContestant& c, size_t index,
                               const std::vector<Asked>& asked) {
  std::vector<Judged> judged(asked.size());
  if (asked.empty()) return judged;
  if (task.ViewProgram.empty()) {
    for (Judged& j : judged)
      j.Failure = "the judge directory holds no view program " + task.Task.name + ".view";
    return judged;
  }
  std::vector<std::string> argv = {task.ViewProgram, "--page"};
  for (const Asked& a : asked) {
    // The picture's own prefix for the ids inside it, unique on the page.
    argv.push_back(a.Picture ? prefix + "p" + std::to_string(index + 1) + "-" +
                                   std::to_string(a.Test) + "-"
                             : "-");
    argv.push_back(TestPath(r.JudgeDir, task.Task.name, kTestInput, a.Test));
    argv.push_back(TestPath(c.Dir, task.Task.name, kTestOutput, a.Test));
  }
  std::string bytes, failure;
  // A compact picture is under 24 KB; a witness a line.
  const size_t kMostAnswers = 4u << 20;
  if (!RunForAnswers(argv, kMostAnswers * asked.size(), bytes, failure)) {
    for (Judged& j : judged) j.Failure = failure;
    return judged;
  }
  size_t at = 0;
  for (Judged& j : judged) {
    std::string fields[4];
    bool whole = true;
    for (std::string& field : fields) {
      size_t end = bytes.find('\0', at);
      if (end == std::string::npos) {
        whole = false;
        break;
      }
      field = bytes.substr(at, end - at);
      at = end + 1;
    }
    if (!whole) {
      j.Failure = "the view program's answer ends early";
      continue;
    }
    if (fields[0] != "ok") {
      j.Failure = fields[0];
      continue;
    }
    j.Ok = true;
    j.Verdict = fields[1];
    j.Witness = fields[2];
    j.Svg = fields[3];
  }
  return judged;
}

// ---- one cell -----------------------------------------------------------------------

struct Cell {
  // ResultsPage fills a cell once, and the matrix, the counts and the sections then read it, so
  // the three cannot disagree.
  VerdictKind Kind = kKindNotJudged;
  std::string Verdict;  // UTF-8
  std::string Why;      // UTF-8: the witness, or what the framework's verdict rests on
  int32_t Points = 0;
  std::string Svg;
};

// What a framework verdict rests on.
std::string FrameworkWhy(VerdictKind kind, const std::string& verdict,
                         const score::TaskEntry& task, const PageContestant& c,
                         const score::Grades& grades, int t) {
  std::string status = RunStatus(TestPath(c.Dir, task.name, kTestTime, t));
  std::string output = score::TestFileOf(task.name, kTestOutput, t);
  switch (kind) {
    case kKindTime:
      // A failed run is held to the limit by its ticks, which the grade file
      // records as kFailedRunTime; the time file keeps them.
      if (grades.times[t] == kFailedRunTime) return "over the limit of " + Limit(task.limit) + "; " + status;
      return "ran " + TimeText(grades.times[t], task.limit) + ", over the limit; " + status;
    case kKindNoOutput:
      if (verdict == kFrameworkVerdicts[kVerdictTooLarge].Text)
        return output + " is larger than the 64 MiB the checker reads; " + status;
      {
        std::string at = TestPath(c.Dir, task.name, kTestOutput, t);
        struct stat info;
        if (lstat(at.c_str(), &info) == 0)
          return output + " is not read: " + score::WhatStandsAt(at) + "; " + status;
      }
      return "there is no " + output + "; " + status;
    case kKindNoProgram:
      return "there was no program " + task.name + ".exe in the contestant's directory: nothing "
             "was run or judged";
    case kKindTestProblem:
      return "a fault of the judge's side, not of the answer: " + score::Utf8Text(verdict);
    case kKindNotJudged:
      return "the test has no verdict: it was not judged";
    default:
      return "";
  }
}

// ---- the page ---------------------------------------------------------------------

const char kStyle[] =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:16px;color:#111;background:#fff}\r\n"
    "h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:24px 0 6px}\r\n"
    "table{border-collapse:collapse}td,th{border:1px solid #777;padding:4px 6px}\r\n"
    "th{background:#f4f4f4;font-weight:600}\r\n"
    ".matrix td.c{min-width:34px;text-align:center;position:relative;padding:8px 6px}\r\n"
    ".matrix td.total,.matrix td.rank{text-align:right}\r\n"
    ".matrix details{display:inline}.matrix summary{cursor:pointer;list-style:none}\r\n"
    ".matrix summary::-webkit-details-marker{display:none}\r\n"
    ".matrix summary::after{content:' \\25BE';font-size:10px}\r\n"
    ".matrix .why{position:absolute;left:0;top:100%;z-index:3;width:30em;text-align:left;"
    "background:#fff;border:2px solid #333;padding:6px;font-size:13px}\r\n"
    "td.grade{background:#fff;font-style:italic;border-style:dashed}\r\n"
    ".key{display:inline-block;margin:2px 10px 2px 0}.key span{display:inline-block;"
    "width:16px;height:16px;border:1px solid #777;vertical-align:middle;margin-right:4px}\r\n"
    "button{font:inherit;font-weight:600;background:none;border:none;padding:0;cursor:pointer;"
    "text-decoration:underline}\r\n"
    ".tests td{font-size:13px;vertical-align:top}.tests td.w{max-width:60em}.tests td.t{white-space:nowrap}\r\n"
    "figure{margin:8px 0}figcaption{font-size:13px;margin-bottom:4px}\r\n"
    // A section out of sight is laid out only when it comes into view: a
    // page of many contestants opens as fast as its matrix.
    "section{content-visibility:auto;contain-intrinsic-size:auto 900px}\r\n"
    ".build{font-size:12px;font-weight:600;color:#8a1c1c}p.build{font-size:14px;font-weight:400;"
    "color:#111}pre.compiler{background:#f6f0f0;border:1px solid #c99;padding:6px;font-size:12px;"
    "white-space:pre-wrap;max-width:80em}\r\n"
    "h2.task{font-size:20px;margin-top:36px;border-bottom:2px solid #333}\r\n"
    "#summary td.points{text-align:right}\r\n";

// Sorting a table's rows by total (highest first; again: lowest first) and
// by name; rows without a total go last either way. Each button names the
// rows it sorts (data-rows). Without scripts the rows stay in the order of
// their ranks.
const char kScript[] =
    "(function(){\r\n"
    "function sortBy(body,key){\r\n"
    "  var up=body.getAttribute('data-sorted')===key&&body.getAttribute('data-dir')==='1'?-1:1;\r\n"
    "  var rows=Array.prototype.slice.call(body.rows);\r\n"
    "  rows.sort(function(a,b){\r\n"
    "    var ta=a.getAttribute('data-total'),tb=b.getAttribute('data-total');\r\n"
    "    var na=a.getAttribute('data-name'),nb=b.getAttribute('data-name');\r\n"
    "    var byName=na<nb?-1:na>nb?1:0;\r\n"
    "    if(key==='name')return up*byName;\r\n"
    "    if((ta==='')!==(tb===''))return ta===''?1:-1;\r\n"
    "    var d=ta===''?0:(+tb)-(+ta);\r\n"
    "    return d!==0?up*d:byName;\r\n"
    "  });\r\n"
    "  for(var i=0;i<rows.length;i++)body.appendChild(rows[i]);\r\n"
    "  body.setAttribute('data-sorted',key);body.setAttribute('data-dir',up===1?'1':'-1');\r\n"
    "}\r\n"
    "var buttons=document.querySelectorAll('button[data-sort]');\r\n"
    "for(var i=0;i<buttons.length;i++)buttons[i].addEventListener('click',function(){"
    "sortBy(document.getElementById(this.getAttribute('data-rows')),"
    "this.getAttribute('data-sort'));});\r\n"
    "})();\r\n";

// With one item test 7 is "7"; with more, item 2 of test 7 is "7.2". The labels are also part of
// element ids, so they must stay unique within a contestant.
std::string ColumnLabel(const score::TaskEntry& task, int t, int r) {
  return task.items == 1 ? std::to_string(t) : std::to_string(t) + "." + std::to_string(r);
}

}  // namespace

std::vector<KnownVerdict> TaskVerdicts(const std::string& viewProgram) {
  std::vector<KnownVerdict> rows;
  std::string bytes, failure;
  if (!viewProgram.empty() && RunForAnswers({viewProgram, "--verdicts"}, 1u << 20, bytes, failure)) {
    // "CLASS NUMBERED HEX" a line.
    size_t at = 0;
    while (at < bytes.size()) {
      size_t end = bytes.find('\n', at);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(at, end - at);
      at = end + 1;
      unsigned cls = 0, numbered = 0;
      char hex[2 * 81 + 1] = "";
      if (sscanf(line.c_str(), "%u %u %162[0-9a-f]", &cls, &numbered, hex) < 2 ||
          cls >= static_cast<unsigned>(kVerdictClassCount))
        continue;
      KnownVerdict row;
      row.Class = static_cast<VerdictClass>(cls);
      row.Numbered = numbered == 1;
      for (size_t k = 0; hex[k] != '\0' && hex[k + 1] != '\0'; k += 2)
        row.Text += static_cast<char>(std::stoi(std::string(hex + k, 2), nullptr, 16));
      rows.push_back(row);
    }
  }
  if (rows.empty()) {
    // No view program to ask: the framework's own rows.
    for (const VerdictRow& v : kFrameworkVerdicts) rows.push_back({v.Text, v.Numbered, v.Class});
  }
  return rows;
}

VerdictKind KindOf(const std::string& v, const std::vector<KnownVerdict>& rows) {
  if (v.empty()) return kKindNotJudged;
  for (const KnownVerdict& row : rows) {
    if (v == row.Text) return KindOfClass(row.Class);
    // A numbered row: its text and one or more decimal digits.
    if (row.Numbered && v.size() > row.Text.size() && v.compare(0, row.Text.size(), row.Text) == 0 &&
        v.find_first_not_of("0123456789", row.Text.size()) == std::string::npos)
      return KindOfClass(row.Class);
  }
  // A text of neither table, from a grade file another checker wrote: the
  // framework's word for a correct answer, or a "HIBA: " verdict, which
  // judged the answer; anything else is nothing known to judge it.
  if (v == "HELYES") return kKindCorrect;
  return v.compare(0, 6, "HIBA: ") == 0 ? kKindWrong : kKindTestProblem;
}

VerdictKind KindOfRun(VerdictKind judged, int32_t status) {
  switch (judged) {
    case kKindCorrect:
    case kKindNoProgram:
    case kKindNotJudged:
    case kKindTestProblem:
      return judged;
    default:
      break;
  }
  switch (status) {
    case kRunFailed:
    case kRunCrashed:
      return kKindRunError;
    case kRunOverMemory:
      return kKindMemory;
    case kRunOverOutput:
      return kKindOutputBound;
    default:
      return judged;
  }
}

// The switch names each class and has no default, so a compiler can warn when a class is added; a
// value that matches no case is shown as a test problem.
VerdictKind KindOfClass(VerdictClass verdictClass) {
  switch (verdictClass) {
    case kClassCorrect: return kKindCorrect;
    case kClassWrong: return kKindWrong;
    case kClassFormat: return kKindFormat;
    case kClassTime: return kKindTime;
    case kClassNoOutput: return kKindNoOutput;
    case kClassNoProgram: return kKindNoProgram;
    case kClassTestProblem: break;
  }
  return kKindTestProblem;
}

// kind indexes the array directly, so it must be below kKindCount.
const char* KindName(VerdictKind kind) { return kKindNames[kind]; }

namespace {

// Ranks: 1 + the number of others with a higher total, for those with a
// total; 0 for those without. Equal totals share a rank (1, 1, 3).
std::vector<int> Ranks(const std::vector<bool>& hasTotal, const std::vector<int64_t>& totals) {
  std::vector<int> rank(totals.size(), 0);
  for (size_t i = 0; i < totals.size(); i++) {
    if (!hasTotal[i]) continue;
    rank[i] = 1;
    for (size_t o = 0; o < totals.size(); o++)
      if (hasTotal[o] && totals[o] > totals[i]) rank[i]++;
  }
  return rank;
}

// The order of the rows: by rank, those without one last, then by name.
std::vector<size_t> RankOrder(const std::vector<int>& rank, const std::vector<PageContestant>& all) {
  std::vector<size_t> order;
  for (size_t i = 0; i < all.size(); i++) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if ((rank[a] == 0) != (rank[b] == 0)) return rank[b] == 0;
    if (rank[a] != rank[b]) return rank[a] < rank[b];
    return all[a].Name < all[b].Name;
  });
  return order;
}

bool Complete(const PageResult& result) {
  return result.Grades.state == score::GradeState::kComplete;
}

// The note of a build that gave no program, for a row ("" for none).
std::string BuildTag(const BuildNote& build) {
  if (build.Kind == "build-failed") return "build failed";
  if (build.Kind == "no-program") return "no program";
  return "";
}

// What kvcontest found and built, for a contestant's section; the
// compiler's lines and what was found are the contestant's text, shown as
// text and left out of a public page.
std::string BuildParagraph(const BuildNote& build, const std::string& task, bool isPublic) {
  std::string h;
  if (build.Kind == "build-failed") {
    h = "<p class=\"build\"><b>build failed</b>: the source of " + Html(task) +
        " did not compile, so there was no program to run";
    if (isPublic || build.Text.empty()) return h + ".</p>\r\n";
    // A line at a time: the line ends are the compiler's, every other
    // control byte is shown as text.
    std::string lines;
    size_t from = 0;
    for (size_t end; (end = build.Text.find('\n', from)) != std::string::npos; from = end + 1)
      lines += Html(CleanUtf8(build.Text.substr(from, end - from))) + "\r\n";
    lines += Html(CleanUtf8(build.Text.substr(from)));
    return h + "; the compiler's first lines:</p>\r\n<pre class=\"compiler\">" + lines +
           "</pre>\r\n";
  }
  if (build.Kind == "no-program") {
    h = "<p class=\"build\"><b>no program</b> for " + Html(task);
    if (isPublic || build.Text.empty()) return h + ".</p>\r\n";
    return h + "; found instead: " + Html(CleanUtf8(build.Text)) + "</p>\r\n";
  }
  if (build.Kind == "built")
    return "<p class=\"build\">built from its source" +
           (build.Text.empty() ? std::string() : " (" + Html(CleanUtf8(build.Text)) + ")") +
           "</p>\r\n";
  if (build.Kind == "program") return "<p class=\"build\">its program handed in as it was</p>\r\n";
  return "";
}

// A file name as a relative address: every byte but letters, digits and
// "._-" percent-encoded.
std::string Href(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (isalnum(c) || c == '.' || c == '_' || c == '-' || c == '/') {
      out += static_cast<char>(c);
    } else {
      char text[4];
      snprintf(text, sizeof text, "%%%02X", c);
      out += text;
    }
  }
  return out;
}

// One task's part of the page: its header, matrix, counts and contestants'
// sections, every id after `prefix` ("" on a page of one task, so that
// such a page keeps its plain ids). `pictured` tells which contestants
// already have their one picture in the page; the others go to `files`.
std::string TaskPart(const PageRequest& r, size_t k, const std::string& prefix,
                     std::vector<bool>& pictured, PageFiles& files) {
  const score::TaskEntry& task = r.Tasks[k].Task;
  const std::vector<PageContestant>& all = r.Contestants;
  const std::string name = score::Utf8Text(task.name);
  const int columns = task.tests * task.items;
  const bool several = r.Tasks.size() > 1;

  std::vector<bool> complete;
  std::vector<int64_t> totals;
  for (const PageContestant& c : all) {
    complete.push_back(Complete(c.Results[k]));
    totals.push_back(c.Results[k].Total);
  }
  const std::vector<int> rank = Ranks(complete, totals);
  const std::vector<size_t> order = RankOrder(rank, all);

  // Every cell; a test the check judged wrong in some item is judged again
  // once (its witness holds for every item of the test), and all of a
  // contestant's such tests in one run of the task's view program. A public
  // page judges nothing again; it too asks the task's verdict rows, which
  // read no test data, so that every kind is the task's own.
  const std::vector<KnownVerdict> rows = TaskVerdicts(r.Tasks[k].ViewProgram);
  std::vector<std::vector<Cell>> cells(all.size());
  std::vector<std::vector<std::string>> times(all.size());
  for (size_t i = 0; i < all.size(); i++) {
    const PageContestant& c = all[i];
    const score::Grades& grades = c.Results[k].Grades;
    if (!complete[i]) continue;
    std::vector<Asked> asked;
    for (int t = 1; !r.Public && t <= task.tests; t++)
      for (int ri = 1; ri <= task.items; ri++)
        if (CheckKind(KindOf(grades.verdicts[ri][t], rows))) {
          bool picture = static_cast<int>(asked.size()) < r.PicturesEach;
          asked.push_back({t, picture});
          break;
        }
    std::vector<Judged> judged = JudgeAgain(r, r.Tasks[k], prefix, c, i, asked);
    size_t next = 0;
    times[i].push_back("");
    for (int t = 1; t <= task.tests; t++) {
      const Judged* j = next < asked.size() && asked[next].Test == t ? &judged[next++] : nullptr;
      int32_t status = kRunEnded;
      std::string statusWords = RunStatus(TestPath(c.Dir, task.name, kTestTime, t), &status);
      RunDetails details{};
      bool recorded = RunRecordOf(c.Dir, task.name, t, details);
      times[i].push_back(RunTimeText(grades.times[t], task.limit, recorded ? &details : nullptr));
      // The runner's record names the exit status or the signal.
      std::string ending;
      if (recorded && details.Signal != 0)
        ending = "; the runner's record: signal " + std::to_string(details.Signal);
      else if (recorded && details.ExitCode > 0)
        ending = "; the runner's record: exit status " + std::to_string(details.ExitCode);
      bool drawn = false;
      for (int ri = 1; ri <= task.items; ri++) {
        Cell cell;
        const std::string& verdict = grades.verdicts[ri][t];
        VerdictKind judgedKind = KindOf(verdict, rows);
        cell.Kind = KindOfRun(judgedKind, status);
        cell.Verdict = score::Utf8Text(verdict);
        cell.Points = grades.results[ri][t] == 1 ? task.points[ri][t] : 0;
        if (r.Public) {
          // Kinds, points and times only.
        } else if (CheckKind(judgedKind) && j != nullptr) {
          if (!j->Ok) {
            cell.Why = "no witness: " + j->Failure;
          } else {
            cell.Why = j->Witness;
            // A run that failed left what it wrote; why it failed is the
            // time file's.
            if (grades.times[t] == kFailedRunTime) cell.Why += "; " + statusWords + ending;
            // The view program judges the test as a run of one item, whose
            // verdict stands for the whole answer: one of the items'
            // verdicts when the output is what the checker judged.
            bool same = false;
            for (int other = 1; other <= task.items; other++)
              same = same || j->Verdict == grades.verdicts[other][t];
            if (ri == 1 && !same)
              cell.Why = "judged again now, the output gives \"" + score::Utf8Text(j->Verdict) +
                         "\": " + j->Witness;
            if (!drawn && !j->Svg.empty()) {
              cell.Svg = j->Svg;
              drawn = true;
            }
          }
        } else if (judgedKind != kKindCorrect && !CheckKind(judgedKind)) {
          cell.Why = FrameworkWhy(judgedKind, verdict, task, c, grades, t);
          if (cell.Kind != judgedKind) cell.Why += ending;
        }
        cells[i].push_back(cell);
      }
    }
  }

  std::string h;
  if (several)
    h += "<div class=\"task\" id=\"" + prefix + "part\">\r\n<h2 class=\"task\">Task " +
         Html(name) + "</h2>\r\n";
  h += "<p id=\"" + prefix + "task\">task " + Html(name) + ": " + std::to_string(task.tests) +
       " tests, " + std::to_string(task.items) + (task.items == 1 ? " item" : " items") +
       ", time limit " + Html(Limit(task.limit)) + ", " + std::to_string(task.MaxPoints()) +
       " points; " + std::to_string(all.size()) + " contestants</p>\r\n";

  // The matrix.
  const std::string rowsId = prefix + "rows";
  h += "<table class=\"matrix\" id=\"" + prefix + "matrix\">\r\n<thead><tr><th>rank</th><th>"
       "<button data-sort=\"name\" data-rows=\"" + rowsId + "\" id=\"" + prefix +
       "sort-name\">contestant</button></th><th><button data-sort=\"total\" data-rows=\"" +
       rowsId + "\" id=\"" + prefix + "sort-total\">total</button></th>";
  for (int t = 1; t <= task.tests; t++)
    for (int ri = 1; ri <= task.items; ri++)
      h += "<th title=\"" + std::to_string(task.points[ri][t]) + " points\">" +
           ColumnLabel(task, t, ri) + "</th>";
  h += "</tr></thead>\r\n<tbody id=\"" + rowsId + "\" data-sorted=\"total\" data-dir=\"1\">\r\n";
  for (size_t i : order) {
    const PageContestant& c = all[i];
    const PageResult& result = c.Results[k];
    std::string id = std::to_string(i + 1);
    std::string shown = Html(CleanUtf8(c.Name));
    std::string tag = BuildTag(result.Build);
    h += "<tr id=\"" + prefix + "row-" + id + "\" data-name=\"" + shown + "\" data-total=\"" +
         (complete[i] ? std::to_string(result.Total) : "") + "\">";
    h += "<td class=\"rank\">" + (complete[i] ? std::to_string(rank[i]) : "&ndash;") + "</td>";
    h += "<td class=\"name\"><a href=\"#" + prefix + "c-" + id + "\">" + shown + "</a>" +
         (tag.empty() ? "" : " <span class=\"build\">" + tag + "</span>") + "</td>";
    if (!complete[i]) {
      h += "<td class=\"total\">no total</td><td class=\"grade\" colspan=\"" +
           std::to_string(columns) + "\">grade file " + score::StateName(result.Grades.state) +
           ": " + Html(CleanUtf8(result.Grades.problem)) + "</td></tr>\r\n";
      continue;
    }
    h += "<td class=\"total\">" + std::to_string(result.Total) + "</td>";
    size_t n = 0;
    for (int t = 1; t <= task.tests; t++)
      for (int ri = 1; ri <= task.items; ri++, n++) {
        const Cell& cell = cells[i][n];
        std::string cellId = prefix + "cell-" + id + "-" + ColumnLabel(task, t, ri);
        std::string cls = "c k" + std::to_string(cell.Kind);
        if (cell.Kind == kKindCorrect) {
          h += "<td class=\"" + cls + "\" id=\"" + cellId + "\" data-kind=\"" +
               kKindNames[cell.Kind] + "\">" + std::to_string(cell.Points) + "</td>";
          continue;
        }
        std::string verdict = cell.Verdict.empty() ? "(no verdict)" : cell.Verdict;
        std::string why = cell.Why.empty() ? "" : "&#10;" + Html(cell.Why);
        h += "<td class=\"" + cls + "\" id=\"" + cellId + "\" data-kind=\"" +
             kKindNames[cell.Kind] + "\" title=\"" + Html(verdict) + why +
             "\"><details><summary>" + std::to_string(cell.Points) +
             "</summary><div class=\"why\"><b>test " + ColumnLabel(task, t, ri) + ": " +
             Html(verdict) + "</b>" +
             (cell.Why.empty() ? std::string() : "<br>" + Html(cell.Why)) +
             "</div></details></td>";
      }
    h += "</tr>\r\n";
  }
  h += "</tbody>\r\n</table>\r\n";

  // How many contestants got each verdict, test by test.
  std::map<std::pair<int, std::string>, std::vector<int>> counts;
  for (size_t i = 0; i < all.size(); i++)
    for (size_t n = 0; n < cells[i].size(); n++) {
      std::vector<int>& row = counts[{cells[i][n].Kind, cells[i][n].Verdict}];
      row.resize(static_cast<size_t>(columns), 0);
      row[n]++;
    }
  h += "<h2>Verdicts test by test" + (several ? ": " + Html(name) : std::string()) +
       "</h2>\r\n<table id=\"" + prefix + "counts\">\r\n<thead><tr><th>verdict</th>";
  for (int t = 1; t <= task.tests; t++)
    for (int ri = 1; ri <= task.items; ri++) h += "<th>" + ColumnLabel(task, t, ri) + "</th>";
  h += "</tr></thead>\r\n<tbody>\r\n";
  for (const auto& [key, row] : counts) {
    h += "<tr><td class=\"k" + std::to_string(key.first) + "\">" +
         Html(key.second.empty() ? "(no verdict)" : key.second) + "</td>";
    for (int n : row) h += "<td>" + std::to_string(n) + "</td>";
    h += "</tr>\r\n";
  }
  int incomplete = static_cast<int>(std::count(complete.begin(), complete.end(), false));
  // Only a row that counts someone.
  if (incomplete > 0)
    h += "<tr><td class=\"grade\">grade file not complete</td><td colspan=\"" +
         std::to_string(columns) + "\">" + std::to_string(incomplete) + " contestant" +
         (incomplete == 1 ? "" : "s") + "</td></tr>\r\n";
  h += "</tbody>\r\n</table>\r\n";

  // Each contestant's section.
  for (size_t i : order) {
    const PageContestant& c = all[i];
    const PageResult& result = c.Results[k];
    std::string id = std::to_string(i + 1);
    h += "<section id=\"" + prefix + "c-" + id + "\">\r\n<h2>" + Html(CleanUtf8(c.Name)) +
         (several ? ", task " + Html(name) : std::string()) + ": ";
    if (!complete[i]) {
      h += "grade file " + std::string(score::StateName(result.Grades.state)) + ", no total</h2>\r\n" +
           BuildParagraph(result.Build, name, r.Public) + "<p class=\"grade\">" +
           Html(CleanUtf8(result.Grades.problem)) + "</p>\r\n</section>\r\n";
      continue;
    }
    h += std::to_string(result.Total) + " of " + std::to_string(task.MaxPoints()) +
         " points, rank " + std::to_string(rank[i]) + "</h2>\r\n";
    h += BuildParagraph(result.Build, name, r.Public);
    h += "<table class=\"tests\">\r\n<thead><tr><th>test</th><th>verdict</th><th>points</th>"
         "<th>time</th>" + std::string(r.Public ? "" : "<th>why</th>") + "</tr></thead>\r\n<tbody>\r\n";
    size_t n = 0;
    for (int t = 1; t <= task.tests; t++)
      for (int ri = 1; ri <= task.items; ri++, n++) {
        const Cell& cell = cells[i][n];
        h += "<tr id=\"" + prefix + "d-" + id + "-" + ColumnLabel(task, t, ri) + "\"><td>" +
             ColumnLabel(task, t, ri) + "</td><td class=\"k" + std::to_string(cell.Kind) + "\">" +
             Html(cell.Verdict.empty() ? "(no verdict)" : cell.Verdict) + "</td><td>" +
             std::to_string(cell.Points) + " of " + std::to_string(task.points[ri][t]) +
             "</td><td class=\"t\">" + Html(times[i][t]) + "</td>" +
             (r.Public ? std::string() : "<td class=\"w\">" + Html(cell.Why) + "</td>") +
             "</tr>\r\n";
      }
    h += "</tbody>\r\n</table>\r\n";
    n = 0;
    std::string more;
    for (int t = 1; t <= task.tests; t++)
      for (int ri = 1; ri <= task.items; ri++, n++) {
        const Cell& cell = cells[i][n];
        if (cell.Svg.empty()) continue;
        std::string figureId = prefix + "pic-" + id + "-" + ColumnLabel(task, t, ri);
        if (!pictured[i]) {
          // The contestant's one picture in the page.
          pictured[i] = true;
          h += "<figure class=\"picture\" id=\"" + figureId + "\"><figcaption>test " +
               ColumnLabel(task, t, ri) + ": " + Html(cell.Verdict) +
               "; the compact picture of the task's view program (" + Html(name) +
               ".view draws the test in full, with its legend)</figcaption>\r\n" +
               cell.Svg + "</figure>\r\n";
          continue;
        }
        // Every further one in a file of its own beside the page.
        std::string file = figureId + ".svg";
        files.Pictures.push_back({file, cell.Svg});
        more += std::string(more.empty() ? "" : ", ") + "<a id=\"" + figureId + "\" href=\"" +
                Html(Href(r.PictureFolder + "/" + file)) + "\">test " + ColumnLabel(task, t, ri) +
                "</a>";
      }
    if (!more.empty())
      h += "<p class=\"pictures\">the pictures of the further wrong answers, each a file beside "
           "the page: " + more + "</p>\r\n";
    h += "</section>\r\n";
  }
  if (several) h += "</div>\r\n";
  return h;
}

// The contest's summary: each contestant's points in every task, the total
// of those and the rank by it.
std::string Summary(const PageRequest& r) {
  const std::vector<PageContestant>& all = r.Contestants;
  std::vector<bool> complete(all.size(), true);
  std::vector<int64_t> totals(all.size(), 0);
  for (size_t i = 0; i < all.size(); i++)
    for (const PageResult& result : all[i].Results) {
      if (!Complete(result)) complete[i] = false;
      totals[i] += result.Total;
    }
  const std::vector<int> rank = Ranks(complete, totals);
  int64_t most = 0;
  for (const PageTask& t : r.Tasks) most += t.Task.MaxPoints();
  std::string h = "<h2>The contest</h2>\r\n<table class=\"matrix\" id=\"summary\">\r\n<thead><tr>"
                  "<th>rank</th><th><button data-sort=\"name\" data-rows=\"summary-rows\" "
                  "id=\"summary-sort-name\">contestant</button></th>";
  for (size_t k = 0; k < r.Tasks.size(); k++)
    h += "<th title=\"" + std::to_string(r.Tasks[k].Task.MaxPoints()) + " points\"><a href=\"#t" +
         std::to_string(k + 1) + "-part\">" + Html(score::Utf8Text(r.Tasks[k].Task.name)) +
         "</a></th>";
  h += "<th title=\"" + std::to_string(most) + " points\"><button data-sort=\"total\" "
       "data-rows=\"summary-rows\" id=\"summary-sort-total\">total</button></th></tr></thead>\r\n"
       "<tbody id=\"summary-rows\" data-sorted=\"total\" data-dir=\"1\">\r\n";
  for (size_t i : RankOrder(rank, all)) {
    const PageContestant& c = all[i];
    std::string id = std::to_string(i + 1);
    std::string shown = Html(CleanUtf8(c.Name));
    h += "<tr id=\"summary-row-" + id + "\" data-name=\"" + shown + "\" data-total=\"" +
         (complete[i] ? std::to_string(totals[i]) : "") + "\"><td class=\"rank\">" +
         (complete[i] ? std::to_string(rank[i]) : "&ndash;") + "</td><td class=\"name\">" + shown +
         "</td>";
    for (size_t k = 0; k < r.Tasks.size(); k++) {
      const PageResult& result = c.Results[k];
      std::string tag = BuildTag(result.Build);
      std::string at = "#t" + std::to_string(k + 1) + "-c-" + id;
      h += "<td class=\"points\" id=\"summary-" + id + "-" + std::to_string(k + 1) + "\"><a href=\"" +
           at + "\">" +
           (Complete(result) ? std::to_string(result.Total)
                             : "grade file " + std::string(score::StateName(result.Grades.state))) +
           "</a>" + (tag.empty() ? "" : " <span class=\"build\">" + tag + "</span>") + "</td>";
    }
    h += "<td class=\"total\">" + (complete[i] ? std::to_string(totals[i]) : "no total") +
         "</td></tr>\r\n";
  }
  return h + "</tbody>\r\n</table>\r\n";
}

}  // namespace

PageFiles ResultsPage(const PageRequest& r) {
  PageFiles files;
  const bool several = r.Tasks.size() > 1;
  std::string title;
  for (const PageTask& t : r.Tasks)
    title += (title.empty() ? "" : ", ") + score::Utf8Text(t.Task.name);
  title = several ? "Results of the contest: " + title : "Results of " + title;

  std::string& h = files.Html;
  h += "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n";
  h += "<title>" + Html(title) + "</title>\r\n<style>\r\n";
  h += kStyle;
  for (int k = 0; k < kKindCount; k++)
    h += ".k" + std::to_string(k) + "{background:" + kKindColour[k] + "}\r\n";
  h += "</style>\r\n</head>\r\n<body>\r\n";
  h += "<h1>" + Html(title) + "</h1>\r\n";
  if (r.Public)
    h += "<p id=\"public\">The public results: every test's verdict, points and time; the "
         "tests themselves are not shown.</p>\r\n";

  // The legend.
  h += "<p id=\"legend\">";
  for (int k = 0; k < kKindCount; k++)
    h += "<span class=\"key\"><span class=\"k" + std::to_string(k) + "\"></span>" +
         kKindNames[k] + "</span>";
  h += "<span class=\"key\"><span style=\"border-style:dashed\"></span>grade file not complete: "
       "no total</span><br>\r\nEach cell gives the points earned; a cell that is not correct "
       "shows its verdict" + std::string(r.Public ? "" : " and why") +
       " when clicked (and on hover), and again in the contestant's section below. A run that "
       "failed is coloured by how it ended: a run error (a crash or a non-zero exit status), the "
       "memory limit or the output bound.</p>\r\n";

  if (several) h += Summary(r);
  std::vector<bool> pictured(r.Contestants.size(), false);
  for (size_t k = 0; k < r.Tasks.size(); k++)
    h += TaskPart(r, k, several ? "t" + std::to_string(k + 1) + "-" : "", pictured, files);
  h += "<script>\r\n";
  h += kScript;
  h += "</script>\r\n</body>\r\n</html>\r\n";
  return files;
}

// Writes the page to a new file and puts that in the place of path as the last step, so a failed
// write does not leave half a page under the final name. error is set when the result is false and
// is otherwise left alone.
bool WritePage(const std::string& path, const std::string& bytes, std::string& error) {
  char newName[4096];
  uint32_t code = 0;
  PlatformHandle h = PlatformCreateNew(path.c_str(), newName, sizeof newName, &code);
  if (h == kNoHandle) {
    error = "cannot write " + path + " (no new file can be made beside it)";
    return false;
  }
  bool ok = true;
  for (size_t at = 0; ok && at < bytes.size();) {
    // The platform call takes a 32-bit count, so the page goes out in pieces of at most 1 MiB: 2.5
    // MiB takes pieces of 1, 1 and 0.5.
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(bytes.size() - at, 1u << 20));
    uint32_t written = 0;
    // A short write is continued from where it stopped. A write that succeeds with 0 bytes counts
    // as a failure, or the loop would not end.
    ok = PlatformWrite(h, bytes.data() + at, n, &written, &code) && written > 0;
    at += written;
  }
  // Each step runs only if the one before it succeeded: the bytes are flushed before the new file
  // may take over the name.
  ok = ok && PlatformFlush(h, &code);
  ok = ok && PlatformMayReplace(path.c_str(), &code) &&
       PlatformReplace(h, newName, path.c_str(), &code);
  if (ok) {
    PlatformClose(h);
  } else {
    // On failure both the handle and the new file's name are handed over for removal, so there is
    // no PlatformClose on this path.
    PlatformRemoveOwn(h, newName);
    error = "cannot write " + path;
  }
  return ok;
}

bool WritePageFiles(const std::string& path, const std::string& folder, const PageFiles& files,
                    std::string& error) {
  if (!files.Pictures.empty()) {
    // The folder is the organiser's, beside the page: made for the owner
    // alone, and one that stands there already used only when it is a
    // directory of the organiser's own, never through a link.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot make the pictures' folder " + folder;
      return false;
    }
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
      error = "the pictures' folder " + folder + " is no directory of this user's own";
      return false;
    }
    for (const auto& [name, svg] : files.Pictures)
      if (!WritePage(folder + "/" + name, svg, error)) return false;
  }
  return WritePage(path, files.Html, error);
}

}  // namespace page
