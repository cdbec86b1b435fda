// Files of kvcontest: those of a contestant's directory are reached through
// a descriptor of the directory and never followed, never waited on and
// never read beyond a bound; what kvcontest writes is made anew under its
// name, so that nothing is written through a link planted there.
#ifndef TOOLS_KVCONTEST_FILES_H
#define TOOLS_KVCONTEST_FILES_H

#include <sys/stat.h>
#include <time.h>

#include <string>

namespace contest {

// strerror(errno).
std::string Errno();

// Reads the regular file `name` of `dir` whole, at most `limit` bytes, into
// `bytes`. A link, a FIFO, a device or a larger file is refused: false, with
// the reason (the name first) in `why`.
bool ReadAt(int dir, const std::string& name, size_t limit, std::string& bytes, std::string& why);

// Creates `name` in `dir` anew with `bytes` and `mode` (the umask aside):
// whatever stood at the name goes first, as a name. False when it could not
// be written whole.
bool CreateAt(int dir, const std::string& name, const std::string& bytes, mode_t mode);

// Puts `bytes` at `name` of `dir` whole or not at all (mode 0644): a file of
// its own first, renamed over the name only when written.
bool ReplaceAt(int dir, const std::string& name, const std::string& bytes);

// The text with every LF that does not already end a CR LF made CR LF.
std::string CrLf(const std::string& text);

// Removes the directory `dir` of kvcontest's own with everything in it;
// links are removed as links. An empty name removes nothing.
void RemoveTree(const std::string& dir);

// A fresh directory BASE/PREFIX.XXXXXX of mode 0700; empty when none could
// be made.
std::string FreshDirectory(const std::string& base, const std::string& prefix);

// $TMPDIR, else /tmp.
std::string TempBase();

// The device, inode, size and modification time of a file, as text: equal
// texts, the same file unchanged.
std::string Identity(const struct stat& st);

// Whether time `a` is before `b`.
bool Older(const struct timespec& a, const struct timespec& b);

}  // namespace contest

#endif
