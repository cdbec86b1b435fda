// The tools' command lines (tool_options.h).
#include "tools/tool_options.h"

namespace tools {

std::string RefusedOption(char** argv, const option* longs) {
  // glibc leaves optopt 0 for a long option it does not know, and sets it to
  // the option's value for a known one that was given a value it does not
  // take; a short option it does not know is its letter.
  if (optopt >= kLongOnly) {
    for (const option* o = longs; o->name != nullptr; o++)
      if (o->val == optopt) return std::string("--") + o->name + " takes no value";
  }
  if (optopt > 0 && optopt < kLongOnly) return std::string("unknown option '-") +
                                               static_cast<char>(optopt) + "'";
  return std::string("unknown option '") + argv[optind - 1] + "'";
}

}  // namespace tools
