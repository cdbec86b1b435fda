// The tools' command lines, read by glibc's getopt_long with its own
// messages off (opterr = 0), so that each tool says in its own words what
// was wrong. What the tools share is how an option getopt_long refused is
// named.
#ifndef TOOLS_TOOL_OPTIONS_H
#define TOOLS_TOOL_OPTIONS_H

#include <getopt.h>

#include <string>

namespace tools {

// The first value a tool's long option without a short form takes as its
// `val`: every such option has one of its own from here, so that an option
// getopt_long refuses is told apart from a short option's letter.
constexpr int kLongOnly = 256;

// Why getopt_long refused an option (it returned '?'), as the tool says it:
// "unknown option 'X'", X as written ("--name", "--name=value", "-x"), or
// "--name takes no value" for a long option without a value given one.
// `longs` is the table given to getopt_long, `argv` its argument vector;
// read right after the call, while optind and optopt are its.
std::string RefusedOption(char** argv, const option* longs);

}  // namespace tools

#endif
