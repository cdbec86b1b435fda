// What the tasks' test generators (gen_NAME SEED N KIND [OUTPUT]) and
// reference solvers (solve_NAME [INPUT [OUTPUT]]) share: their arguments,
// the messages of a wrong command line, the reading of a test input and the
// writing of what they make. Header-only: a reference solver is exported
// alone, with the headers it includes copied beside it, and must build from
// those files alone.
#ifndef TOOLS_TASK_TOOL_H
#define TOOLS_TASK_TOOL_H

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>
#include <string>
#include <vector>

namespace tasktool {

// The whole of s as a decimal number without a sign; false for anything
// else or a value beyond 64 bits.
inline bool ParseWholeNumber(const char* s, unsigned long long& v) {
  char* end = nullptr;
  errno = 0;
  v = strtoull(s, &end, 10);
  return *s >= '0' && *s <= '9' && *end == '\0' && errno == 0;
}

// The numbers of a test input in its text form, one after another, any
// blanks and line ends before each.
struct NumberReader {
  const char* at;
  const char* end;
  bool ok;  // every number so far was there and whole

  explicit NumberReader(const std::string& text)
      : at(text.data()), end(text.data() + text.size()), ok(true) {}

  // The next number; 0, with ok false from then on, when there is none or
  // it is malformed or beyond 64 bits.
  int64_t Next() {
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n')) at++;
    int64_t v = 0;
    const std::from_chars_result r = std::from_chars(at, end, v);
    if (r.ec != std::errc() || r.ptr == at) {
      ok = false;
      return 0;
    }
    at = r.ptr;
    return v;
  }
};

// Reads the rest of f into out (appended); false on a read error.
inline bool ReadAll(FILE* f, std::string& out) {
  char chunk[1 << 16];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
  return ferror(f) == 0;
}

// Writes bytes (their line ends as they are: CR LF for the framework's files)
// to the file at path, replacing it, or to standard output when path is
// null. False, with a message of the program `name` on standard error, on
// failure.
inline bool WriteOutput(const char* name, const char* path, const std::string& bytes) {
  FILE* out = path != nullptr ? fopen(path, "wb") : stdout;
  if (out == nullptr) {
    fprintf(stderr, "%s: cannot write %s: %s\n", name, path, strerror(errno));
    return false;
  }
  bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = (path != nullptr ? fclose(out) : fflush(out)) == 0 && ok;
  if (!ok)
    fprintf(stderr, "%s: cannot write %s\n", name, path != nullptr ? path : "the standard output");
  return ok;
}

// --- Generators ----------------------------------------------------------------

inline void PrintGeneratorUsage(FILE* to, const char* name) {
  fprintf(to, "usage: %s SEED N KIND [OUTPUT]\n", name);
}

// The kinds, each after a blank, on standard output (the help's KIND row).
inline void PrintKinds(const std::vector<std::string>& kinds) {
  for (const std::string& k : kinds) printf(" %s", k.c_str());
}

// A wrong command line of the generator `name`: what is wrong and the usage
// on standard error; the exit status 2.
inline int WrongArguments(const char* name, const std::string& what) {
  fprintf(stderr, "%s: %s\n", name, what.c_str());
  PrintGeneratorUsage(stderr, name);
  fprintf(stderr, "(%s --help tells more)\n", name);
  return 2;
}

struct GeneratorArguments {
  unsigned long long seed;
  unsigned long long n;
  const char* kind;
  const char* output;  // null: standard output
};

// The arguments SEED N KIND [OUTPUT] in argv[1..argc-1] (the options taken
// out before), N from leastN to mostN. 0 when they are good; otherwise 2,
// said through WrongArguments. KIND is the generator's to check.
inline int ReadGeneratorArguments(const char* name, int argc, char** argv, int leastN, int mostN,
                                  GeneratorArguments& a) {
  if (argc != 4 && argc != 5)
    return WrongArguments(name, "needs 3 or 4 arguments, not " + std::to_string(argc - 1));
  if (!ParseWholeNumber(argv[1], a.seed))
    return WrongArguments(name, std::string("SEED must be a whole number, not '") + argv[1] + "'");
  if (!ParseWholeNumber(argv[2], a.n) || a.n < static_cast<unsigned long long>(leastN) ||
      a.n > static_cast<unsigned long long>(mostN))
    return WrongArguments(name, "N must be a whole number from " + std::to_string(leastN) +
                                    " to " + std::to_string(mostN) + ", not '" + argv[2] + "'");
  a.kind = argv[3];
  a.output = argc == 5 ? argv[4] : nullptr;
  return 0;
}

// A KIND the generator does not make; the exit status 2.
inline int WrongKind(const char* name, const std::vector<std::string>& kinds, const char* kind) {
  std::string all;
  for (const std::string& k : kinds) all += " " + k;
  return WrongArguments(name, std::string("KIND must be one of") + all + ", not '" + kind + "'");
}

// --- Reference solvers ---------------------------------------------------------

// The options of a solver that has none but the help: "-h" or "--help"
// anywhere calls help and gives its status; any other word that begins with
// '-' (but "-" alone) is refused, with the usage line `usage`, status 2.
// -1 when there is none.
inline int ScanSolverOptions(const char* name, const char* usage, int argc, char** argv,
                             int (*help)()) {
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return help();
    if (a.size() > 1 && a[0] == '-') {
      fprintf(stderr, "%s: unknown option '%s'\n%s", name, argv[i], usage);
      return 2;
    }
  }
  return -1;
}

// The arguments [INPUT [OUTPUT]] in argv[1..argc-1] (the options taken out
// before): reads INPUT, or standard input, whole into text; readOk false
// when the read failed on the way. Returns 0 when the input was opened; 2
// for too many arguments and 1 for an INPUT that cannot be opened, said on
// standard error (with the usage line `usage` after the first).
inline int ReadSolverInput(const char* name, const char* usage, int argc, char** argv,
                           std::string& text, bool& readOk) {
  if (argc > 3) {
    fprintf(stderr, "%s: takes at most 2 arguments, not %d\n%s", name, argc - 1, usage);
    return 2;
  }
  FILE* in = argc >= 2 ? fopen(argv[1], "rb") : stdin;
  if (in == nullptr) {
    fprintf(stderr, "%s: cannot read the test input %s: %s\n", name, argv[1], strerror(errno));
    return 1;
  }
  readOk = ReadAll(in, text);
  if (argc >= 2) fclose(in);
  return 0;
}

// A test input the solver cannot take: why (`malformed` when it was read,
// else that it could not be read) on standard error; the exit status 1.
inline int MalformedInput(const char* name, bool readOk, const char* malformed) {
  fprintf(stderr, "%s: malformed test input (%s)\n", name,
          readOk ? malformed : "it could not be read");
  return 1;
}

}  // namespace tasktool

#endif
