// What the fuzz targets run the product on: a platform backend that keeps
// its files in memory (fake_platform.cpp, linked instead of the POSIX one,
// under the platform's shared middle), and a way to survive the end of a
// run.
//
// A run ends only through PlatformExit. Here it jumps back into the target
// instead of ending the process, so that one process judges millions of
// inputs with its coverage intact. That is sound because nothing the
// product abandons on the way needs unwinding: it has no destructors, no
// exceptions and no locks, its state is plain module-level records that the
// targets set afresh for every input, and its floating-point checks test
// results, not sticky exception flags.
#ifndef FUZZ_HARNESS_H
#define FUZZ_HARNESS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/escape.h"

// Forgets every file and every open handle, and empties the standard
// output's capture.
void FakeReset();

// Puts a file of that name into the fake file system. Its raw reads (those
// that fill the platform's read-ahead block, or that pass it by) hand out
// at most the next entry of `chunks` bytes (cycling; none means whole
// requests), as a slow or remote file system may. From offset `failAt` on,
// when it lies within the data, every raw read fails with the platform code
// `failCode`. A handle that reads the file goes through the platform's own
// read-ahead (textio/platform_common.cpp), so PlatformHeld shows what its
// block holds: nothing at the end of a block, the rest of it otherwise.
void FakeAddFile(const std::string& name, const std::string& data,
                 const std::vector<uint32_t>& chunks = {},
                 uint64_t failAt = UINT64_MAX, uint32_t failCode = 0);

// The bytes the product handed out for `name` (a file opened for writing),
// and everything written to the standard output since the reset.
std::string FakeFileData(const std::string& name);
const std::string& FakeStdout();

// How many bytes of `name`'s data the reads have handed out so far (over
// all its handles): what its raw reads gave, less what its open handles'
// read-ahead blocks still hold.
uint64_t FakeDelivered(const std::string& name);

// Runs body; true when it returned, false when the run ended inside it, with
// the exit status in *status.
bool RunGuarded(void (*body)(void*), void* context, int* status);

// Ends the fuzz run with a report when a check fails.
[[noreturn]] void Finding(const char* what, const std::string& detail);

#endif
