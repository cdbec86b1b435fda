// A contestant's source built into TASK.exe: copied into a fresh directory
// of kvcontest's own, built there by its language's command in a sandbox
// that holds the system's files read-only and nothing of the judge's or the
// contestants', and the program copied back under its name, created anew.
#ifndef TOOLS_KVCONTEST_BUILD_H
#define TOOLS_KVCONTEST_BUILD_H

#include <string>
#include <vector>

#include "tools/kvcontest/contest.h"
#include "tools/kvcontest/process.h"

namespace contest {

// The build of `c`'s source c.program (language c.language), ready to be
// started: the source copied into c.buildDir, a fresh directory under
// k.scratch, and into `l` the sandboxed command (the bare command with
// k.sandbox false), its working directory the build directory and the
// build's bounds; the caller closes l.dir, l.keepFd and l.outputFd. False, with the reason in
// `why`, when the source cannot be read (a link, a FIFO, too large), its
// compiler is not installed or it cannot be copied.
bool PrepareBuild(const Contest& k, Judging& c, Launch& l, std::string& why);

// After the build ended with status 0: its program written into the
// contestant's directory as TASK.exe (mode 0755), created anew, and the
// build directory removed. False, with the reason in `why`, when the build
// made no program or it cannot be written.
bool TakeBuild(const Contest& k, Judging& c, std::string& why);

// Whether the build sandbox can be made here with the sandbox program
// `bwrap` (sandbox::FindBwrap; empty: none found): empty when it can, else
// why not.
std::string SandboxProblem(const std::string& bwrap);

// The first line of a compiler's output that names an error, else its
// first line.
std::string BuildError(const std::string& log);

// The first lines of a compiler's output, as the builds file gives them,
// from the first line that names an error (else from its first): at most
// 10 lines that are not blank and 2000 bytes, each line's trailing blanks
// cut, joined by LF.
std::string CompilerLines(const std::string& log);

// The first `lines` lines of `text` that are not blank, joined by " / ",
// at most 160 bytes.
std::string FirstLines(const std::string& text, size_t lines);

}  // namespace contest

#endif
