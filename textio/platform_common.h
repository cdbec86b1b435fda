// The middle of the platform layer (platform_common.cpp): what both backends
// do alike, written once over the few raw routines each backend gives. A
// backend includes this header; nothing above the platform layer does.
//
// The middle holds the read-ahead behind PlatformRead, and so what
// PlatformHeld and PlatformReadPast answer, the name loop of
// PlatformCreateNew, and the retry of a call that a signal interrupted. A
// backend keeps its raw opens, reads, writes, names and error codes, and
// tells the middle which of its handles are read ahead.
#ifndef TEXTIO_PLATFORM_COMMON_H
#define TEXTIO_PLATFORM_COMMON_H

#include <errno.h>
#include <stdint.h>

#include "textio/platform.h"

// --- What the middle gives the backends --------------------------------

// Reads from now on of `handle` (a regular file opened for reading only)
// go through a read-ahead block: pieces of the layer above are served from
// one larger read, a system call saved per piece. Reads still return only
// what the file has given: a block is refilled only when it is used up,
// exactly when a direct read would have gone to the file. With every block
// in use the file is read directly, which loses only speed. `size` is the
// file's length at the open, where the backend knows it without asking the
// system again (else 0): a file of at least kPlatformLargeFile bytes is read
// through the larger block beside the large area while that one is free,
// with large pages asked for first (PlatformPreferLargeArea).
const uint64_t kPlatformLargeFile = 256 * 1024;
void PlatformTakeReadAhead(PlatformHandle handle, uint64_t size);

// Gives up the read-ahead block of `handle`, if it has one, and with it the
// bytes held there. Called by the close of a handle, before the handle goes:
// the next open may be given the same one.
void PlatformDropReadAhead(PlatformHandle handle);

// `call(args...)` called again for as long as it fails (a negative result)
// with errno EINTR, a signal having arrived while the system worked on it;
// returns its first other result, with errno as that call left it. Only the
// POSIX backend's calls can be interrupted so.
template <typename Call, typename... Args>
auto PlatformRetryAfterSignal(Call call, Args... args) -> decltype(call(args...)) {
  decltype(call(args...)) result;
  do {
    result = call(args...);
  } while (result < 0 && errno == EINTR);
  return result;
}

// --- What every backend gives the middle -------------------------------

// One read of up to `count` bytes of `handle` from the system, past any
// read-ahead: PlatformRead's contract without the block. A read that a
// signal interrupts is made again.
bool PlatformRawRead(PlatformHandle handle, void* buffer, uint32_t count, uint32_t* got,
                     uint32_t* code);

// Creates the file `name` for writing, never through anything that stands
// at the name already (a file, a link, anything else). Returns the handle;
// or kNoHandle with *taken true when the name was taken, or with *taken
// false and the platform code in *code when the create failed otherwise.
PlatformHandle PlatformRawCreateExclusive(const char* name, bool* taken, uint32_t* code);

// The number of the running process, which tells the checkers at work in
// one directory apart.
unsigned long PlatformRawProcessId();

// A hint that the `bytes` bytes from `start` (aligned to kPlatformLargePage)
// are about to be written over a large part of them: the system may back
// them by large pages, so that a fresh process fills them with a few faults
// instead of one a page. Their contents and everything else stay as they
// are; nothing fails. Made before the memory is first touched, or it has no
// effect. Where the platform has no such pages for ordinary programs, it
// does nothing.
void PlatformRawPreferLargePages(void* start, uint32_t bytes);

#endif
