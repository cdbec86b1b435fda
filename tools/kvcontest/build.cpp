// A contestant's source built into TASK.exe (build.h).
#include "tools/kvcontest/build.h"

#include <fcntl.h>
#include <stdint.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/kvcontest/files.h"
#include "tools/sandbox.h"

namespace contest {

namespace {

// The largest source kvcontest copies for a build.
constexpr size_t kMaxSource = 16 * 1024 * 1024;

uint64_t Mebibytes(double mib) { return static_cast<uint64_t>(mib * 1024 * 1024); }

// The sandbox of a build (tools/sandbox.h, the runner's own): the
// system's files read-only; the working directory /build a file system of
// its own of at most `bytes`, holding the source `sourceName` read-only
// (copied from `sourceFd`); a /tmp of at most `bytes`; no network, its own
// processes, as many as the compiler's passes need (the runner's one
// process is the runs' bound, not a build's). Nothing the build writes
// reaches the host's disk but its standard output, itself bounded.
std::vector<std::string> SandboxCommand(const std::string& bwrap, const std::string& sourceName,
                                        int sourceFd, uint64_t bytes,
                                        const std::vector<std::string>& command) {
  sandbox::Spec spec = sandbox::BuildSpec(bwrap, "");
  spec.workBytes = bytes;
  spec.tmpBytes = bytes;
  if (!sourceName.empty() && sourceFd >= 0) {
    sandbox::DataFile source;
    source.fd = sourceFd;
    source.path = spec.workDir + "/" + sourceName;
    spec.files.push_back(source);
  }
  return sandbox::Command(spec, command);
}

// The build command of each language, run in the build directory on
// TASK.<language>; it leaves TASK.exe there. Python is checked for syntax
// only: its TASK.exe is the source behind a #! line.
std::vector<std::string> BuildCommand(const std::string& task, const std::string& language) {
  std::string exe = task + ".exe";
  if (language == "c")
    return {"/usr/bin/gcc", "-std=gnu17", "-O2", "-pipe", "-o", exe, task + ".c", "-lm"};
  if (language == "cpp")
    return {"/usr/bin/g++", "-std=gnu++20", "-O2", "-pipe", "-o", exe, task + ".cpp"};
  if (language == "pas") return {"/usr/bin/fpc", "-O2", "-v0", "-o" + exe, task + ".pas"};
  return {"/usr/bin/python3", "-m", "py_compile", task + ".py"};
}

// The program of a Python source: the source, its #! line (if any) made
// the system's Python 3.
std::string PythonProgram(const std::string& source) {
  std::string body = source;
  if (body.compare(0, 2, "#!") == 0) {
    size_t end = body.find('\n');
    body = end == std::string::npos ? "" : body.substr(end + 1);
  }
  return "#!/usr/bin/python3\n" + body;
}

}  // namespace

bool PrepareBuild(const Contest& k, Judging& c, Launch& l, std::string& why) {
  std::string source;
  if (!ReadAt(c.dir, c.program, kMaxSource, source, why)) return false;
  if (c.language == "pas" && access("/usr/bin/fpc", X_OK) != 0) {
    why = "no Pascal compiler here (Debian's fpc)";
    return false;
  }
  // The source is copied into a directory of kvcontest's own, and only
  // that copy is opened again, for the sandbox.
  std::string exe = TaskOf(k, c).name + ".exe";
  c.buildDir = FreshDirectory(k.scratch, "build");
  int bd = c.buildDir.empty() ? -1 : open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
  bool copied = bd >= 0 && CreateAt(bd, c.program, source, 0644);
  if (copied && k.sandbox) {
    l.keepFd = openat(bd, c.program.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    l.outputFd = openat(bd, exe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    copied = l.keepFd >= 0 && l.outputFd >= 0;
  }
  l.dir = bd;
  if (!copied) {
    why = "cannot copy the source for the build: " + Errno();
    return false;
  }
  std::vector<std::string> command = BuildCommand(TaskOf(k, c).name, c.language);
  uint64_t output = Mebibytes(k.opt.buildOutputMiB);
  if (k.sandbox) {
    // The program leaves the sandbox as the build's standard output, into
    // TASK.exe of the build directory; what the compiler says goes to its
    // errors. Python leaves none: its program is its source.
    if (c.language != "py") {
      std::vector<std::string> shell = {"/bin/sh", "-c", "\"$@\" >&2 && exec cat -- " + exe, "sh"};
      command.insert(command.begin(), shell.begin(), shell.end());
    }
    l.argv = SandboxCommand(k.bwrap, c.program, l.keepFd, output, command);
  } else {
    // Without the sandbox the compiler runs in the build directory itself.
    l.argv = command;
  }
  l.cpuSeconds = k.opt.buildSeconds;
  // Each process of the build (the sandbox's, the compiler's passes) gets
  // these bounds; a file written past the output bound ends its writer
  // with SIGXFSZ.
  l.memoryBytes = Mebibytes(k.opt.buildMemoryMiB);
  l.fileBytes = output;
  return true;
}

bool TakeBuild(const Contest& k, Judging& c, std::string& why) {
  std::string exe = TaskOf(k, c).name + ".exe";
  std::string program;
  if (c.language == "py") {
    std::string source;
    if (!ReadAt(c.dir, c.program, kMaxSource, source, why)) return false;
    program = PythonProgram(source);
  } else {
    int bd = open(c.buildDir.c_str(), O_DIRECTORY | O_CLOEXEC);
    bool read = bd >= 0 && ReadAt(bd, exe, Mebibytes(k.opt.buildOutputMiB), program, why);
    if (bd >= 0) close(bd);
    if (!read) {
      why = "the build made no " + exe + " (" + why + ")";
      return false;
    }
  }
  RemoveTree(c.buildDir);
  c.buildDir.clear();
  if (!CreateAt(c.dir, exe, program, 0755)) {
    why = "cannot write " + exe + ": " + Errno();
    return false;
  }
  return true;
}

std::string SandboxProblem(const std::string& bwrap) {
  if (bwrap.empty()) return "no bwrap in the search path";
  std::string out;
  Launch probe;
  probe.argv = SandboxCommand(bwrap, "", -1, 1024 * 1024, {"/usr/bin/true"});
  int status = RunToEnd(probe, out);
  if (status == 0) return "";
  std::string line = FirstLines(out, 1);
  return line.empty() ? WaitText(status) : line;
}

std::string BuildError(const std::string& log) {
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    if (line.find("rror") != std::string::npos) return FirstLines(line, 1);
    at = end + 1;
  }
  return FirstLines(log, 1);
}

std::string CompilerLines(const std::string& log) {
  constexpr size_t kLines = 10, kBytes = 2000;
  std::string out;
  // From the first line that names an error: the context a compiler puts
  // before it ("In function 'main':") tells less than the error itself,
  // which is what a page or table shows first.
  size_t at = 0, taken = 0;
  for (size_t line = 0; line < log.size();) {
    size_t end = log.find('\n', line);
    if (end == std::string::npos) end = log.size();
    if (log.substr(line, end - line).find("rror") != std::string::npos) {
      at = line;
      break;
    }
    line = end + 1;
  }
  while (at < log.size() && taken < kLines) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    at = end + 1;
    if (line.empty()) continue;
    out += (out.empty() ? "" : "\n") + line;
    taken++;
  }
  if (out.size() > kBytes) out = out.substr(0, kBytes - 3) + "...";
  return out;
}

std::string FirstLines(const std::string& text, size_t lines) {
  std::string out;
  size_t at = 0;
  for (size_t i = 0; i < lines && at < text.size(); i++) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty())
      out += (out.empty() ? "" : " / ") + line;
    else
      i--;
    at = end + 1;
  }
  if (out.size() > 160) out = out.substr(0, 157) + "...";
  return out;
}

}  // namespace contest
