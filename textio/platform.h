// The platform layer: the only place where the text-files layer touches the
// operating system. One interface, two backends: platform_posix.cpp and
// platform_win32.cpp, each guarded by a single #if, so that exactly one of
// them compiles into any build, under one middle, platform_common.cpp, that
// holds what they share (the read-ahead behind PlatformRead, PlatformHeld
// and PlatformReadPast, the name loop of PlatformCreateNew) over the raw
// routines each backend gives (platform_common.h).
//
// Error codes. Every routine that can fail reports the failure as a code in
// the numbering of the 32-bit Windows platform (2 file not found, 3 path not
// found, 5 access denied, 32 sharing violation, 109 broken pipe, ...). The
// Win32 backend passes its GetLastError() values through; the POSIX backend
// folds errno into the same small set (see platform_posix.cpp). Callers turn
// a code into an ErrorNumber with PlatformErrorToNumber (files.h).
//
// Names. A name reaches the platform as a zero-terminated byte string exactly
// as the layer above built it; the Win32 backend turns every "/" into "\"
// first, the POSIX backend passes every byte through unchanged.
#ifndef TEXTIO_PLATFORM_H
#define TEXTIO_PLATFORM_H

#include <stdint.h>

// An open file of the platform. The value kNoHandle stands for "no file".
typedef intptr_t PlatformHandle;
const PlatformHandle kNoHandle = -1;

// The platform error codes, in the Windows numbering: every code a backend
// reports by name, and those the layer above folds (PlatformErrorToNumber).
// The Win32 backend may pass any other code through as well.
const uint32_t kPlatformFileNotFound = 2;
const uint32_t kPlatformPathNotFound = 3;
const uint32_t kPlatformTooManyOpenFiles = 4;
const uint32_t kPlatformAccessDenied = 5;
const uint32_t kPlatformInvalidHandle = 6;
const uint32_t kPlatformNotEnoughMemory = 8;
const uint32_t kPlatformWriteProtected = 19;  // the first of the device codes
const uint32_t kPlatformNotReady = 21;
const uint32_t kPlatformDeviceFailure = 31;   // the last of the device codes
const uint32_t kPlatformSharingViolation = 32;
const uint32_t kPlatformFileExists = 80;
const uint32_t kPlatformInvalidParameter = 87;
const uint32_t kPlatformBrokenPipe = 109;
const uint32_t kPlatformDiskFull = 112;
const uint32_t kPlatformDirectoryNotEmpty = 145;
const uint32_t kPlatformAlreadyExists = 183;
const uint32_t kPlatformNameTooLong = 206;
const uint32_t kPlatformFileTooLarge = 223;
const uint32_t kPlatformCannotResolveName = 1921;

// What an open asks for.
enum PlatformAccess { kAccessRead = 1, kAccessWrite = 2, kAccessReadWrite = 3 };
enum PlatformCreation {
  kOpenExisting,  // the file must exist; it is not changed
  kCreateAlways   // created, or emptied when it exists
};

// The separator between a directory and a name in the paths the platform
// gives (PlatformProgramPath): '\\' on Win32, '/' on POSIX.
extern const uint8_t kPlatformPathSeparator;

// Sets the processor's floating-point unit to the mode the extended
// arithmetic (extended.h) works in: the 64-bit significand, rounding to
// nearest, every exception masked, so that the failures are found by the
// explicit checks of the operations, which work the same with or without
// traps. Where long double is not the 80-bit x87 format, nothing changes.
// Called once by StartTextFiles, after PlatformStart.
void PlatformSetFloatingPointMode();

// The size of the large pages that the large area may be backed by, where
// the platform has them for ordinary programs; the page size elsewhere.
#if defined(_WIN32)
const uint32_t kPlatformLargePage = 4096;
#else
const uint32_t kPlatformLargePage = 2u * 1024u * 1024u;
#endif

// The large area: kPlatformLargeAreaBytes at PlatformLargeArea(), aligned
// to kPlatformLargePage, for the program's one large array (the points of a
// test). The platform keeps the read-ahead block of one large file beside
// it, on the same large pages: a run of one large test then fills the points
// and its input's block with one fault, where the block alone would cost a
// fault a small page (16 or more). The platform never writes the area.
const uint32_t kPlatformLargeAreaBytes = 1792u * 1024u;
uint8_t* PlatformLargeArea();

// Asks, once, for large pages for the large area and the block beside it:
// a hint, which changes no contents and never fails; where the platform has
// no such pages for ordinary programs (Windows, where they need a
// privilege), nothing. To be called before anything in the area is
// touched, when the program is about to fill a large part of it. The
// platform asks by itself when it opens a large file for reading, before
// its first read into that block.
void PlatformPreferLargeArea();

// True where the processor has the 32-byte vector operations of 64-bit x86
// (AVX2) and the system keeps their registers across switches, so that
// code compiled for them may run. Answered from what the start of the
// process already found out about the processor, where the platform keeps
// that, so that no question to the processor is added to every start (each
// one costs microseconds in a virtual machine). False on every other
// processor and on Windows, whose build is 32-bit.
bool PlatformHasWideVectors();

// Prepares the platform for the run: after it the standard output can be
// written and PlatformProgramPath answers. Called once, first of all, by
// StartTextFiles. A failure here cannot be reported and is ignored.
void PlatformStart();

// Opens `name` with the given access and creation. Opens share nothing with
// writers: an open fails with kPlatformSharingViolation while another opener
// holds the file for writing, and an open for writing fails while anybody
// holds the file open. Opens for reading only share with other readers.
// A file without write permission refuses every open for writing with
// kPlatformAccessDenied, whoever runs the program; so does a directory, for
// every open. An open that fails leaves the file as it was (nothing is
// truncated or created in vain). On success returns the handle; on failure
// returns kNoHandle and stores the platform code in *code.
PlatformHandle PlatformOpen(const char* name, PlatformAccess access,
                            PlatformCreation creation, uint32_t* code);

// What an open of a name that someone else may have planted accepts there.
// Either way the file is opened for reading only, sharing with readers, as
// PlatformOpen opens for reading; what the rule refuses is refused with
// kPlatformAccessDenied before anything is read from it and without waiting
// on it (a FIFO, a device), and a refused name is never opened when it can
// be told apart by its name alone.
enum PlatformNameRule {
  kRegularAtEnd,  // links are followed; only a regular file where they end
  kPlainFile      // a regular file under its only name: no symbolic link (no
                  // reparse point), exactly one hard link
};

// Opens `name` for reading only under `rule`. A file of more than maxBytes
// bytes is refused with kPlatformFileTooLarge. Returns the handle, or
// kNoHandle with the code in *code.
PlatformHandle PlatformOpenGuarded(const char* name, PlatformNameRule rule, uint64_t maxBytes,
                                   uint32_t* code);

// Creates a file for writing that did not exist before, beside `name` (the
// same directory, so that it can be renamed over it): never through an
// existing name, link or not. Its name, `name` with a suffix of its own, is
// stored in newName[0..capacity) with its terminating zero. Returns the
// handle, or kNoHandle with the code in *code. The file stays this
// program's own through the handle: PlatformReplace and PlatformRemoveOwn
// act on the file the handle holds, so that a name swapped meanwhile by
// someone else is never what they move or remove.
PlatformHandle PlatformCreateNew(const char* name, char* newName, int capacity, uint32_t* code);

// Hands everything written through the handle on to the disk itself.
bool PlatformFlush(PlatformHandle handle, uint32_t* code);

// True when whatever stands at `name` may be replaced or removed as a name:
// nothing at all, a symbolic link, or any file that is not a directory, not
// read-only (no write permission) and, on POSIX, not held open by another
// opener (a lock). Otherwise false, with kPlatformAccessDenied in *code (or
// the code of the failed look). On Windows a file held open without sharing
// its deletion is found by PlatformReplace itself, which then fails with a
// sharing violation, and PlatformRemove leaves it.
bool PlatformMayReplace(const char* name, uint32_t* code);

// Puts the file `from`, made by PlatformCreateNew and still open by `own`,
// in place of `to` in one step, replacing what stands at `to` as a name (a
// link is replaced, never followed), once PlatformMayReplace allows it, and
// makes the change durable. What moves is the file `own` holds: when the
// name `from` no longer leads to it, nothing is moved and the call fails as
// refused (kPlatformAccessDenied; kPlatformSharingViolation on Win32; both
// error number 5). On failure `to` keeps what stood there, except that a
// name swapped in at `from` in the very moment of the move, and so moved to
// `to`, is cleared again there as a name. A move that another replaces in
// turn at once (a second checker writing the same name) has succeeded. The
// handle stays open; the caller closes it.
bool PlatformReplace(PlatformHandle own, const char* from, const char* to, uint32_t* code);

// Clears the name `name` of what stands there, once PlatformMayReplace
// allows it: a link goes, never what it leads to; never a directory. On
// POSIX the name is unlinked. On Win32 nothing is deleted by its name: a
// file of this program's own is put in place of the name (a link replaced as
// a link) and then removed through its handle. True when nothing stands at
// the name afterwards; false, with the code, when it could not be cleared.
bool PlatformRemove(const char* name, uint32_t* code);

// Clears `name` of what a run could not replace there (a read-only file,
// one held open, a directory) and may not leave behind. On POSIX it is
// moved aside, as a name, never through a link, to `name` + ".refused-" +
// the process number (with "-" and a count when that is taken; a taken name
// is never replaced), stored in asideName[0..capacity) with its zero. On
// Win32, where an emulator follows a link that is renamed by its name, a
// file is first cleared as PlatformRemove clears one, the read-only
// attribute notwithstanding, and asideName is left empty; only a disk file
// for which the platform refuses that (a read-only one on Windows itself)
// is renamed aside as above, and a directory stays. True when nothing
// stands at `name` afterwards; false with the code otherwise (then what
// stood there stays as it was).
bool PlatformMoveAside(const char* name, char* asideName, int capacity, uint32_t* code);

// Removes the file this program made with PlatformCreateNew and still holds
// open by `own`, named `name`, and closes the handle: only that file, never
// another one put at its name meanwhile, and never through a link. Any
// failure is ignored.
void PlatformRemoveOwn(PlatformHandle own, const char* name);

// Reads up to `count` bytes at the file's current position into `buffer`.
// Returns true and stores the number obtained in *got (0 at the end of the
// data); returns false with *got = 0 and the code in *code when the read
// failed. A broken pipe is reported as kPlatformBrokenPipe like any failure.
bool PlatformRead(PlatformHandle handle, void* buffer, uint32_t count,
                  uint32_t* got, uint32_t* code);

// The bytes that the next PlatformRead of `handle` returns without asking
// the system, because they were read ahead already: sets *bytes to them and
// returns their count. A next read of `count` bytes, 1 <= count <=
// kPlatformHeldReadLimit, then succeeds and returns exactly the first
// min(count, n) of them. *before says how many bytes directly before them
// in memory are, in order, the last bytes that the reads of the handle
// returned. Returns 0, with *bytes and *before unset, when none are held:
// the next read goes to the system and may obtain anything or fail. The
// bytes stay as they are, and in memory, until a read of the handle takes
// the last of them or asks for more, or the handle is closed; the reads
// that take them return them in order.
const uint32_t kPlatformHeldReadLimit = 4096;
uint32_t PlatformHeld(PlatformHandle handle, const uint8_t** bytes, uint32_t* before);

// Where PlatformHeld shows at least skip + count bytes (count 1 to
// kPlatformHeldReadLimit): passes over the first `skip` of them and copies
// the next `count` into `buffer`, with nothing asked of the system; the
// handle then stands as after reads that returned all of them. Returns
// false, changing nothing, where fewer are held.
bool PlatformReadPast(PlatformHandle handle, uint32_t skip, void* buffer, uint32_t count);

// Writes `count` bytes from `buffer`. Returns true and stores the number
// written in *written (fewer than count when the device took no more);
// returns false with the code in *code when the write failed.
bool PlatformWrite(PlatformHandle handle, const void* buffer, uint32_t count,
                   uint32_t* written, uint32_t* code);

// Closes a handle from PlatformOpen. Never closes a standard handle, and
// ignores kNoHandle. Any failure is ignored.
void PlatformClose(PlatformHandle handle);

// True when the handle is a character device (a terminal, the null device).
bool PlatformIsCharDevice(PlatformHandle handle);

// The handles of the process's standard output, standard error and standard
// input. PlatformClose never closes any of them.
PlatformHandle PlatformStdOutput();
PlatformHandle PlatformStdError();
PlatformHandle PlatformStdInput();

// Copies the full path of the running executable into buffer[0..capacity)
// and returns its whole length: a path longer than capacity is cut in the
// buffer, and the length returned is then greater than capacity. Returns -1,
// copying nothing, when the platform cannot name the running program's own
// file. The path is absolute; on POSIX it is the path by which the program
// was started, made absolute, with symbolic links left as they are, and only
// when that path leads to the very file being run.
int PlatformProgramPath(char* buffer, int capacity);

// Opens `name`, a file name in the running program's own directory, for
// reading only as PlatformOpen opens for reading. The directory is the one
// PlatformProgramPath names, fixed once at start-up (PlatformStart): on
// POSIX a descriptor of it, opened from the very path by which the program
// was started and checked to hold the running file, and every such open is
// made relative to it; on Win32 a handle held on it for the whole run, which
// keeps it and the directories above it from being renamed, and the final
// path of that handle. A rename, after start-up, of any directory on the path
// the program was started by never changes which file this opens. Fails
// with kPlatformPathNotFound when the directory could not be fixed.
PlatformHandle PlatformOpenBesideProgram(const char* name, uint32_t* code);

// The code address `address` (a return address inside this executable) as
// an offset from the executable's load address, so that it repeats from run
// to run; the Win32 backend gives the image's own address.
uint32_t PlatformCodeOffset(const void* address);

// Walks the calls active in the current thread. `from` is a return address
// that stands on the stack (the failure address of a fatal error); stored
// are the return addresses of the calls outward from it, innermost first,
// `from` itself not included, at most `capacity` of them, and only those
// inside this executable's code. Returns how many were stored; 0 where the
// stack cannot be walked.
int PlatformCallChain(const void* from, const void** addresses, int capacity);

// Ends the process with `status` at once: nothing is flushed, no exit
// handler or destructor runs.
[[noreturn]] void PlatformExit(uint8_t status);

// Looks in the current directory for an entry whose name equals `name` when
// the letters a..z and A..Z are taken as the same, and is not `name`
// itself. Copies the first such name into buffer[0..capacity) and returns
// its length (cut at capacity), 0 when there is none. Looks at a bounded
// number of entries and follows nothing. On a file system that ignores
// letter case (Win32) there is never such another name: it answers 0.
int PlatformFindOtherCase(const char* name, char* buffer, int capacity);

#endif
