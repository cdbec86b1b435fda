#include "tools/grade_file.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "textio/win1250.h"
#include "textio/textio.h"

namespace score {

int64_t TaskEntry::MaxPoints() const {
  int64_t sum = 0;
  for (int r = 1; r <= items; r++)
    for (int t = 1; t <= tests; t++) sum += points[r][t];
  return sum;
}

namespace {

// ---- the catalogue ----------------------------------------------------------

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

std::string FromBytes(const ByteString& b) {
  return std::string(reinterpret_cast<const char*>(b.Bytes), b.Length);
}

// One entry as the catalogue gives it; the points are kept only when the
// entry fits the record.
struct RawEntry {
  TaskEntry entry;
  bool fits = false;
};

// The walk's chooser for the scorer: every entry is kept, in order.
CatalogueEntry* KeepEveryEntry(void* context, int32_t, const ByteString&) {
  std::vector<CatalogueEntry>& all = *static_cast<std::vector<CatalogueEntry>*>(context);
  all.emplace_back();
  return &all.back();
}

// Reads the catalogue by the framework's walk in unchecked mode: the first
// value that is not a valid number stops the reading with `error`.
bool ReadEntries(const std::string& path, std::vector<RawEntry>& entries, std::string& error) {
  TextFile file = {};
  AssignText(file, StrFromC(path.c_str()));
  OpenTextRead(file);
  if (TakeErrorNumber() != 0) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<CatalogueEntry> all;
  CatalogueFault fault;
  WalkCatalogue(file, kCatalogueUnchecked, KeepEveryEntry, &all, fault);
  CloseText(file);
  TakeErrorNumber();
  if (fault.Found) {
    std::string what = std::string(CatalogueFieldWords(fault.Field)) + " is not a valid number";
    error = fault.Entry == 0 ? path + ": " + what
                             : path + ": entry " + std::to_string(fault.Entry) + ": " + what;
    return false;
  }
  for (const CatalogueEntry& e : all) {
    RawEntry raw;
    raw.entry.name = FromBytes(e.Name);
    raw.entry.limit = e.TimeLimit;
    raw.entry.tests = e.TestCount;
    raw.entry.items = e.ItemCount;
    raw.fits = e.Fits;
    if (raw.fits)
      for (int32_t r = 1; r <= e.ItemCount; r++)
        for (int32_t t = 1; t <= e.TestCount; t++) raw.entry.points[r][t] = e.Points[r][t];
    entries.push_back(raw);
  }
  return true;
}

// ---- the grade file -----------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal integer as the writer writes one: an optional minus sign,
// digits without a leading zero (other than "0" itself), within 32 bits.
bool Canonical(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    i++;
  }
  if (i >= text.size() || text.size() - i > 10) return false;
  if (text[i] == '0' && (text.size() - i > 1 || negative)) return false;
  int64_t v = 0;
  for (; i < text.size(); i++) {
    if (!IsDigit(text[i])) return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// A results field at `at` of `width` bytes: right-aligned in 3, or a wider
// value written whole without padding.
bool ResultField(const std::string& line, size_t at, size_t width, int32_t& value) {
  if (at + width > line.size()) return false;
  std::string field = line.substr(at, width);
  size_t start = field.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  if (width > 3 && start != 0) return false;
  std::string text = field.substr(start);
  if (width > 3 && text.size() != width) return false;
  if (width == 3 && text.size() + start != 3) return false;
  return Canonical(text, value);
}

// The ways, 0, 1 or 2 meaning two or more, to split line[at..] into `left`
// results fields. The fields have no separator, so a value wider than 3 is
// found by trying every width; memo[at * (tests + 1) + left] keeps what is
// known, so that a line of digits does not try every split of itself.
int Ways(const std::string& line, size_t at, int32_t left, int32_t tests,
         std::vector<int>& memo) {
  if (left == 0) return at == line.size() ? 1 : 0;
  int& known = memo[at * static_cast<size_t>(tests + 1) + static_cast<size_t>(left)];
  if (known >= 0) return known;
  int ways = 0;
  for (size_t width = 3; width <= 11 && at + width <= line.size() && ways < 2; width++) {
    int32_t value = 0;
    if (ResultField(line, at, width, value)) ways += Ways(line, at + width, left - 1, tests, memo);
  }
  known = ways < 2 ? ways : 2;
  return known;
}

// Splits a results line into `tests` values; a line that splits in more
// than one way is as bad as one that splits in none.
bool SplitResults(const std::string& line, int32_t tests, int32_t* out) {
  if (line.size() > static_cast<size_t>(tests) * 11) return false;
  std::vector<int> memo((line.size() + 1) * static_cast<size_t>(tests + 1), -1);
  if (Ways(line, 0, tests, tests, memo) != 1) return false;
  size_t at = 0;
  for (int32_t t = 1; t <= tests; t++) {
    for (size_t width = 3;; width++) {
      int32_t value = 0;
      if (ResultField(line, at, width, value) &&
          Ways(line, at + width, tests - t, tests, memo) == 1) {
        out[t - 1] = value;
        at += width;
        break;
      }
    }
  }
  return true;
}

// How many fields a results line would hold, when every field is 3 wide.
std::string ResultsProblem(const std::string& line, int32_t tests) {
  if (line.size() % 3 == 0 && line.size() / 3 != static_cast<size_t>(tests))
    return "holds " + std::to_string(line.size() / 3) + " results, the catalogue's entry has " +
           std::to_string(tests) + " tests";
  return "is not a line of " + std::to_string(tests) + " results of 3 characters each";
}

std::string VerdictLabel(int32_t test, int32_t item) {
  std::string t = std::to_string(test);
  if (t.size() < 2) t = " " + t;
  return t + "." + std::to_string(item) + " ";
}

bool TimesLine(const std::string& line, int32_t tests, int32_t* times) {
  size_t at = 0;
  for (int32_t t = 1; t <= tests; t++) {
    size_t space = line.find(' ', at);
    if (space == std::string::npos) return false;
    if (!Canonical(line.substr(at, space - at), times[t])) return false;
    at = space + 1;
  }
  return at == line.size();
}

// Whether an unfinished last line could still become the line expected.
bool PlausibleStart(const std::string& part, int32_t line, int32_t items, int32_t tests) {
  if (line <= items || line == items + tests * items + 1)
    return part.find_first_not_of(" -0123456789") == std::string::npos;
  int32_t k = line - items - 1;
  std::string label = VerdictLabel(k / items + 1, k % items + 1);
  size_t n = part.size() < label.size() ? part.size() : label.size();
  return part.compare(0, n, label, 0, n) == 0;
}

Grades Problem(GradeState state, const std::string& text) {
  Grades g;
  g.state = state;
  g.problem = text;
  return g;
}

// Whether the converter gave U+FFFD: the code page has no character there.
bool Unassigned(const uint8_t* encoded, int count) {
  return count == 3 && encoded[0] == 0xEF && encoded[1] == 0xBF && encoded[2] == 0xBD;
}

}  // namespace

std::string TestFileOf(const std::string& task, TestFile file, int32_t test) {
  return task + TestFileExtension(file) + static_cast<char>(TestIdentifier(test));
}

std::string GradeFileOf(const std::string& task) { return task + kGradeFileExtension; }

Catalogue ReadCatalogue(const std::string& path, const std::string& wanted) {
  Catalogue result;
  std::vector<RawEntry> entries;
  if (!ReadEntries(path, entries, result.error)) return result;
  for (const RawEntry& e : entries) result.names.push_back(e.entry.name);

  std::string name = Upper(wanted);
  if (wanted.empty()) {
    if (entries.size() != 1) {
      result.error = path + " has " + std::to_string(entries.size()) +
                     " entries: name the task with --task";
      return result;
    }
    name = Upper(entries[0].entry.name);
  }
  const RawEntry* match = nullptr;
  for (const RawEntry& e : entries) {
    if (Upper(e.entry.name) != name) continue;
    // The checker refuses a matching entry too large for its record at once.
    if (!e.fits) {
      result.error = path + ": the entry of " + e.entry.name + " has " +
                     std::to_string(e.entry.tests) + " tests and " +
                     std::to_string(e.entry.items) + " items; the checker takes at most " +
                     std::to_string(kMaxTests) + " and " + std::to_string(kMaxItems);
      return result;
    }
    match = &e;
    name = e.entry.name;
  }
  if (match == nullptr) {
    result.error = path + " has no entry named " + Upper(wanted);
    return result;
  }
  if (match->entry.limit > DBL_MAX || match->entry.limit < -DBL_MAX) {
    result.error = path + ": the time limit of " + match->entry.name +
                   " is beyond the range of a double";
    return result;
  }
  result.task = match->entry;
  result.ok = true;
  return result;
}

Contest ReadContest(const std::string& path) {
  Contest contest;
  Catalogue first = ReadCatalogue(path, "");
  if (first.ok) {
    contest.tasks.push_back(first.task);
    contest.ok = true;
    return contest;
  }
  if (first.names.size() < 2) {
    contest.error = first.error;
    return contest;
  }
  std::vector<std::string> seen;
  for (const std::string& name : first.names) {
    if (std::find(seen.begin(), seen.end(), Upper(name)) != seen.end()) continue;
    seen.push_back(Upper(name));
    Catalogue one = ReadCatalogue(path, name);
    if (!one.ok) {
      contest.error = one.error;
      return contest;
    }
    contest.tasks.push_back(one.task);
  }
  contest.ok = true;
  return contest;
}

bool ReadBuilds(const std::string& path, std::vector<BuildRecord>& records, std::string& error) {
  const size_t kMost = size_t{16} << 20;
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot read the builds' account " + path;
    return false;
  }
  std::string bytes;
  char chunk[65536];
  size_t n;
  while (bytes.size() <= kMost && (n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  fclose(f);
  if (bytes.size() > kMost) {
    error = "the builds' account " + path + " is larger than 16 MiB";
    return false;
  }
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> fields;
    for (size_t from = 0;;) {
      size_t tab = line.find('\t', from);
      if (tab == std::string::npos || fields.size() == 3) {
        fields.push_back(line.substr(from));
        break;
      }
      fields.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    if (fields.size() != 4) continue;
    const std::string& kind = fields[2];
    if (kind != "built" && kind != "program" && kind != "build-failed" && kind != "no-program")
      continue;
    BuildRecord record{fields[0], fields[1], kind, ""};
    const std::string& text = fields[3];
    for (size_t i = 0; i < text.size(); i++) {
      if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
          isxdigit(static_cast<unsigned char>(text[i + 2])) &&
          isxdigit(static_cast<unsigned char>(text[i + 3]))) {
        record.text += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        record.text += text[i];
      }
    }
    records.push_back(record);
  }
  return true;
}

const char* StateName(GradeState state) {
  switch (state) {
    case GradeState::kComplete: return "complete";
    case GradeState::kMissing: return "missing";
    case GradeState::kPartial: return "partial";
    case GradeState::kMalformed: return "malformed";
  }
  return "?";
}

Grades ParseGrades(const std::string& bytes, int32_t tests, int32_t items) {
  const int32_t lines = items + tests * items + 1;
  if (bytes.empty())
    return Problem(GradeState::kPartial, "empty: the checker's run stopped before it wrote any");
  if (bytes == "\r\n" && tests > 0)
    return Problem(GradeState::kMalformed,
                   "one empty line: the checker found no catalogue entry for its file name "
                   "(installed under a wrong name?)");
  Grades g;
  size_t at = 0;
  for (int32_t n = 1; n <= lines; n++) {
    std::string where = "line " + std::to_string(n) + " ";
    if (at >= bytes.size())
      return Problem(GradeState::kPartial, "ends after line " + std::to_string(n - 1) + " of " +
                                               std::to_string(lines));
    size_t end = bytes.find("\r\n", at);
    std::string line = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find_first_of("\r\n") != std::string::npos)
      return Problem(GradeState::kMalformed, where + "has a line end other than CR LF");
    if (end == std::string::npos) {
      if (!PlausibleStart(line, n, items, tests))
        return Problem(GradeState::kMalformed, where + "is not what the checker writes there");
      return Problem(GradeState::kPartial, "ends inside line " + std::to_string(n) + " of " +
                                               std::to_string(lines));
    }
    at = end + 2;
    if (n <= items) {
      if (!SplitResults(line, tests, &g.results[n][1]))
        return Problem(GradeState::kMalformed, where + ResultsProblem(line, tests));
    } else if (n < lines) {
      int32_t k = n - items - 1;
      int32_t test = k / items + 1, item = k % items + 1;
      std::string label = VerdictLabel(test, item);
      if (line.compare(0, label.size(), label) != 0)
        return Problem(GradeState::kMalformed,
                       where + "should begin \"" + label + "\" (test " + std::to_string(test) +
                           ", item " + std::to_string(item) + ")");
      std::string verdict = line.substr(label.size());
      if (verdict.size() > 80)
        return Problem(GradeState::kMalformed, where + "has a verdict longer than 80 bytes");
      g.verdicts[item][test] = verdict;
    } else if (!TimesLine(line, tests, g.times)) {
      return Problem(GradeState::kMalformed,
                     where + "is not a line of " + std::to_string(tests) +
                         " running times, each followed by a space");
    }
  }
  if (at != bytes.size())
    return Problem(GradeState::kMalformed,
                   "goes on after the " + std::to_string(lines) + " lines of a grade file of " +
                       std::to_string(tests) + " tests and " + std::to_string(items) +
                       (items == 1 ? " item" : " items"));
  g.state = GradeState::kComplete;
  return g;
}

Grades ReadGradeFile(const std::string& path, int32_t tests, int32_t items) {
  // The contest run's rule for a file in a contestant's directory: a regular
  // file under its only name, refused by its name and size alone.
  uint32_t code = 0;
  PlatformHandle h = PlatformOpenGuarded(path.c_str(), kPlainFile, kMaxGradeFileSize, &code);
  if (h == kNoHandle) {
    if (code == kPlatformFileNotFound || code == kPlatformPathNotFound)
      return Problem(GradeState::kMissing, "there is no " + path);
    if (code == kPlatformFileTooLarge)
      return Problem(GradeState::kMalformed, path + " is larger than any grade file");
    return Problem(GradeState::kMalformed,
                   path + " is not a regular file under its only name: " + WhatStandsAt(path));
  }
  std::string bytes;
  char chunk[16384];
  for (;;) {
    uint32_t got = 0;
    if (!PlatformRead(h, chunk, sizeof chunk, &got, &code) || got == 0) break;
    bytes.append(chunk, got);
    if (bytes.size() > kMaxGradeFileSize) break;
  }
  PlatformClose(h);
  if (bytes.size() > kMaxGradeFileSize)
    return Problem(GradeState::kMalformed, path + " is larger than any grade file");
  return ParseGrades(bytes, tests, items);
}

std::string WhatStandsAt(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "it cannot be looked at";
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link, never followed";
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO, never waited on";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "it is a device";
  if (S_ISDIR(info.st_mode)) return "it is a directory";
  if (S_ISSOCK(info.st_mode)) return "it is a socket";
  if (info.st_nlink > 1) return "it is a file of more than one name (a hard link)";
  return "it cannot be read";
}

namespace {

// A byte shown as \xNN: how both texts below show what is not to be obeyed.
void AppendEscaped(std::string& out, unsigned char b) {
  const char hex[] = "0123456789ABCDEF";
  out += "\\x";
  out += hex[b >> 4];
  out += hex[b & 15];
}

// The length of the well-formed UTF-8 sequence at text[at] and its code
// point; 0 when the bytes there are none (a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, cut short).
size_t Utf8Sequence(const std::string& text, size_t at, uint32_t& point) {
  unsigned char b = static_cast<unsigned char>(text[at]);
  size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                             : b >= 0xF0 && b <= 0xF4   ? 4
                                                        : 0;
  if (length == 0 || at + length > text.size()) return 0;
  point = length == 1 ? b : b & (0x7F >> length);
  for (size_t i = 1; i < length; i++) {
    unsigned char c = static_cast<unsigned char>(text[at + i]);
    if ((c & 0xC0) != 0x80) return 0;
    point = point << 6 | (c & 0x3F);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string ShownText(const std::string& bytes) {
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    uint32_t point = 0;
    size_t length = Utf8Sequence(bytes, at, point);
    bool control = point < 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F);
    if (length == 0 || control) {
      // A control's every byte, or the one byte that begins no character.
      for (size_t i = 0; i < (length == 0 ? 1 : length); i++)
        AppendEscaped(out, static_cast<unsigned char>(bytes[at + i]));
      at += length == 0 ? 1 : length;
    } else {
      out.append(bytes, at, length);
      at += length;
    }
  }
  return out;
}

std::string Utf8Text(const std::string& text) {
  std::string out;
  for (unsigned char b : text) {
    uint8_t encoded[3];
    int count = Win1250AsUtf8(b, encoded);
    if (b < 0x20 || b == 0x7F || Unassigned(encoded, count)) {
      AppendEscaped(out, b);
    } else {
      out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(count));
    }
  }
  return out;
}

size_t DisplayWidth(const std::string& utf8) {
  // The ranges, in order, of what takes no column and of what takes two.
  static const uint32_t kNone[][2] = {
      {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
      {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
      {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF}};
  static const uint32_t kTwo[][2] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  size_t n = 0;
  for (size_t at = 0; at < utf8.size();) {
    uint32_t point = 0;
    size_t length = Utf8Sequence(utf8, at, point);
    if (length == 0) {
      n++;
      at++;
      continue;
    }
    at += length;
    size_t width = 1;
    for (const auto& range : kNone)
      if (point >= range[0] && point <= range[1]) width = 0;
    for (const auto& range : kTwo)
      if (point >= range[0] && point <= range[1]) width = 2;
    n += width;
  }
  return n;
}

}  // namespace score
