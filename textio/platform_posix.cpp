// The POSIX backend of the platform layer (platform.h). It gives the layer
// above the Windows-numbered codes it expects, and emulates opens that share
// nothing with writers by a non-blocking flock held while the file is open.
#if !defined(_WIN32)

#include "textio/platform.h"
#include "textio/platform_common.h"

#include <dirent.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// The C library's record of the processor's features, where it has one.
#if defined(__x86_64__) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#if defined(CPU_FEATURE_ACTIVE)
#define KV_HAS_CPU_FEATURES 1
#endif
#endif
#endif

// The linker's marks of this executable's image: its load address and the
// end of its code.
extern "C" const char __executable_start[];
extern "C" const char __etext[];
// The dynamic section the linker makes for a program that is linked with
// shared libraries; absent (null) in a statically linked one.
extern "C" __attribute__((weak)) const char _DYNAMIC[];

namespace {

const int kPathCapacity = 4096;

char gProgramPath[kPathCapacity];
bool gProgramPathWorkedOut = false;
int gProgramPathLength = -1;  // -1: unknown
// The program's own directory, fixed when its path was taken: every file
// opened beside the program is opened relative to it (-1: not fixed).
int gProgramDir = -1;

bool IsStandardFd(int fd) { return fd >= 0 && fd <= 2; }

// errno of a failed call, in the platform numbering.
uint32_t CodeOf(int error) {
  switch (error) {
    case ENOENT: return kPlatformFileNotFound;
    case ENOTDIR: return kPlatformPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return kPlatformAccessDenied;
    case EWOULDBLOCK: return kPlatformSharingViolation;
    case EPIPE: return kPlatformBrokenPipe;
    case EMFILE:
    case ENFILE: return kPlatformTooManyOpenFiles;
    case EBADF: return kPlatformInvalidHandle;
    case ENOMEM: return kPlatformNotEnoughMemory;
    case EEXIST: return kPlatformFileExists;
    case EINVAL: return kPlatformInvalidParameter;
    case ENOSPC:
    case EDQUOT: return kPlatformDiskFull;
    case ENAMETOOLONG: return kPlatformNameTooLong;
    case EFBIG: return kPlatformFileTooLarge;
    case ELOOP: return kPlatformCannotResolveName;
    case ENXIO:
    case ENODEV: return kPlatformNotReady;
    default: return kPlatformDeviceFailure;  // EIO and the rest
  }
}

// A missing file is 2 when its directory exists and 3 when the directory is
// missing (or a part of its path is no directory).
uint32_t MissingCode(const char* name) {
  const char* slash = strrchr(name, '/');
  if (slash == nullptr) return kPlatformFileNotFound;
  size_t length = static_cast<size_t>(slash - name);
  if (length == 0) return kPlatformFileNotFound;  // directly under "/"
  char parent[kPathCapacity];
  if (length >= sizeof parent) return kPlatformPathNotFound;
  memcpy(parent, name, length);
  parent[length] = '\0';
  struct stat info;
  if (stat(parent, &info) != 0 || !S_ISDIR(info.st_mode)) return kPlatformPathNotFound;
  return kPlatformFileNotFound;
}

uint32_t FailureCode(int error, const char* name) {
  if (error == ENOENT) return MissingCode(name);
  return CodeOf(error);
}

// Opened without waiting: a FIFO without a writer would otherwise hold the
// open forever. The descriptor blocks again as soon as it is open (Unblock).
int OpenRetryingAt(int dirFd, const char* name, int flags) {
  return PlatformRetryAfterSignal(openat, dirFd, name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                                  0666);
}

int OpenRetrying(const char* name, int flags) { return OpenRetryingAt(AT_FDCWD, name, flags); }

bool Unblock(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Closes a descriptor that was opened but is not handed out, and gives the
// failure with `failure` as its code.
PlatformHandle Refuse(int fd, uint32_t failure, uint32_t* code) {
  *code = failure;
  close(fd);
  return kNoHandle;
}

int LockRetrying(int fd, int operation) {
  return PlatformRetryAfterSignal(flock, fd, operation | LOCK_NB);
}

// Takes the lock that stands for an open without sharing: shared for a
// reader, exclusive for anything that may write. A file system that keeps
// no locks at all (ENOLCK, EOPNOTSUPP) opens its files unshared rather than
// refusing every one of them.
bool Share(int fd, bool writes, uint32_t* code) {
  if (LockRetrying(fd, writes ? LOCK_EX : LOCK_SH) == 0) return true;
  if (errno == ENOLCK || errno == EOPNOTSUPP) return true;
  *code = errno == EWOULDBLOCK ? kPlatformSharingViolation : CodeOf(errno);
  return false;
}

// Appends text to buffer[0..*length), cut at the capacity; false when it
// had to be cut.
bool Append(char* buffer, int* length, const char* text, size_t count) {
  bool whole = true;
  for (size_t i = 0; i < count; i++) {
    if (*length >= kPathCapacity - 1) {
      whole = false;
      break;
    }
    buffer[(*length)++] = text[i];
  }
  buffer[*length] = '\0';
  return whole;
}

// `name` made absolute against the current directory, with the "."
// components left out. Symbolic links and ".." stay as they are: resolving
// either could name another file than the one the program was started as.
// False when the result did not fit and was cut.
bool MakeAbsolute(const char* name, char* out, int* length) {
  *length = 0;
  out[0] = '\0';
  bool whole = true;
  if (name[0] != '/') {
    char cwd[kPathCapacity];
    if (getcwd(cwd, sizeof cwd) == nullptr) return false;
    whole = Append(out, length, cwd, strlen(cwd));
  }
  const char* p = name;
  while (*p != '\0') {
    while (*p == '/') p++;
    const char* end = p;
    while (*end != '\0' && *end != '/') end++;
    size_t count = static_cast<size_t>(end - p);
    bool dot = count == 1 && p[0] == '.';
    if (count > 0 && !dot) {
      if (*length == 0 || out[*length - 1] != '/') whole = Append(out, length, "/", 1) && whole;
      whole = Append(out, length, p, count) && whole;
    }
    p = end;
  }
  if (*length == 0) Append(out, length, "/", 1);
  return whole;
}

// The directory part of `name` ("." for a bare name, "/" directly under it)
// into dir[kPathCapacity], and where its last component starts; false when
// it does not fit.
bool SplitDirectory(const char* name, char* dir, const char** base) {
  const char* slash = strrchr(name, '/');
  *base = slash != nullptr ? slash + 1 : name;
  if (slash == nullptr) {
    strcpy(dir, ".");
    return true;
  }
  size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
  if (length >= static_cast<size_t>(kPathCapacity)) return false;
  memcpy(dir, name, length);
  dir[length] = '\0';
  return true;
}

// Takes `name` as the program path when it leads to the running file:
// the same device and inode as `running` (the kernel's /proc/self/exe), or
// without that check when `running` is null. Its directory is opened first,
// from `name` exactly as given (a relative name from the current directory
// the process holds, not from that directory's path, which a rename of one
// of its directories would lead elsewhere), and the file is looked for in
// that very directory: so the directory fixed is one that holds the running
// file, whatever is renamed on the way afterwards. A path too long to hold
// is kept cut, with a length beyond every capacity, so that it is refused
// above rather than used.
bool TakeProgramPath(const char* name, const struct stat* running) {
  char dir[kPathCapacity];
  const char* base = nullptr;
  if (!SplitDirectory(name, dir, &base) || *base == '\0') return false;
  int dirFd = open(dir, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  if (running != nullptr) {
    struct stat info;
    if (fstatat(dirFd, base, &info, 0) != 0 || info.st_dev != running->st_dev ||
        info.st_ino != running->st_ino) {
      close(dirFd);
      return false;
    }
  }
  if (gProgramDir >= 0) close(gProgramDir);
  gProgramDir = dirFd;
  int length = 0;
  bool whole = MakeAbsolute(name, gProgramPath, &length);
  gProgramPathLength = whole ? length : kPathCapacity;
  return true;
}

// The path the program was started by, and only a path that leads to the
// file being run: a name given on the command line or found along PATH may
// name another file (a runner that starts the checker by a bare name not on
// PATH would otherwise have the current directory taken for the checker's).
// Tried in turn: the name the kernel was asked to run (AT_EXECFN); argv[0]
// when it names a path; argv[0] looked up along PATH, as a shell would.
// Where /proc is not mounted no name can be checked, and only the kernel's
// own is taken. With none left the path stays unknown (length -1).
void WorkOutProgramPath() {
  gProgramPathLength = -1;
  gProgramPathWorkedOut = true;
  struct stat running;
  bool canCheck = stat("/proc/self/exe", &running) == 0;
  const struct stat* check = canCheck ? &running : nullptr;
  const char* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (executed != nullptr && executed[0] != '\0' && TakeProgramPath(executed, check)) return;
  if (!canCheck) return;
  const char* started = program_invocation_name;
  if (started == nullptr || started[0] == '\0') return;
  if (strchr(started, '/') != nullptr) {
    TakeProgramPath(started, check);
    return;
  }
  const char* path = getenv("PATH");
  if (path == nullptr) path = "/usr/local/bin:/usr/bin:/bin";
  const char* p = path;
  for (;;) {
    const char* end = strchr(p, ':');
    size_t count = end != nullptr ? static_cast<size_t>(end - p) : strlen(p);
    char candidate[kPathCapacity];
    int length = 0;
    candidate[0] = '\0';
    // An empty entry of PATH stands for the current directory.
    if (count == 0) Append(candidate, &length, ".", 1);
    else Append(candidate, &length, p, count);
    Append(candidate, &length, "/", 1);
    if (Append(candidate, &length, started, strlen(started)) && TakeProgramPath(candidate, check))
      return;
    if (end == nullptr) break;
    p = end + 1;
  }
}

}  // namespace

const uint8_t kPlatformPathSeparator = '/';

void PlatformRawPreferLargePages(void* start, uint32_t bytes) {
#if defined(MADV_HUGEPAGE)
  // Honoured where transparent huge pages are on "always" or "madvise";
  // refused (and ignored) where they are off or the range is unsuitable.
  madvise(start, bytes, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

bool PlatformHasWideVectors() {
#if defined(__x86_64__) && defined(KV_HAS_CPU_FEATURES)
  // The C library's record of the processor, made at the start of every
  // process: "active" is what both the processor and the system allow.
  return CPU_FEATURE_ACTIVE(AVX2);
#elif defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void PlatformSetFloatingPointMode() {
  // Control word 0x037F: every exception masked, the 64-bit significand,
  // rounding to nearest. Other processors keep their own long double.
#if defined(__i386__) || defined(__x86_64__)
  unsigned short controlWord = 0x037F;
  __asm__ __volatile__("fldcw %0" : : "m"(controlWord));
#endif
}

void PlatformStart() {
  // A write to a pipe whose reader has gone must fail with a code (109), not
  // end the process.
  signal(SIGPIPE, SIG_IGN);
  // A standard descriptor that was closed at start would be handed to the
  // next file opened, and console lines would land in that file.
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
  }
  // Linked dynamically, the stack walker loads its unwinder from a shared
  // library on first use: do it now, while the process is sound, rather
  // than inside a fatal report. A static program holds the unwinder
  // itself and has nothing to load; its first walk only sorts the frame
  // tables (falling back to a plain search where memory is short), which
  // is left to the report, as it costs as much as the rest of a short
  // run's start.
  if (_DYNAMIC != nullptr) {
    void* frames[2];
    backtrace(frames, 2);
  }
  WorkOutProgramPath();
}

namespace {

// PlatformOpen of `name` relative to the directory `dirFd` (AT_FDCWD: the
// current one).
PlatformHandle OpenAt(int dirFd, const char* name, PlatformAccess access,
                      PlatformCreation creation, uint32_t* code) {
  int flags = access == kAccessRead ? O_RDONLY : access == kAccessWrite ? O_WRONLY : O_RDWR;
  bool writes = access != kAccessRead;
  // Never O_TRUNC: a file is emptied only once its lock is held, so an open
  // refused for sharing leaves it as it was.
  int fd = OpenRetryingAt(dirFd, name, flags);
  bool created = false;
  if (fd < 0 && errno == ENOENT && creation == kCreateAlways) {
    fd = OpenRetryingAt(dirFd, name, flags | O_CREAT | O_EXCL);
    // Somebody else created it in between: open theirs, as a plain open would.
    if (fd < 0 && errno == EEXIST) fd = OpenRetryingAt(dirFd, name, flags);
    else created = fd >= 0;
  }
  if (fd < 0) {
    // Beside the program the directory itself is there for certain.
    *code = dirFd == AT_FDCWD ? FailureCode(errno, name) : CodeOf(errno);
    return kNoHandle;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !Unblock(fd)) return Refuse(fd, CodeOf(errno), code);
  // A directory is no file, for reading too; a file without any write bit is
  // read-only also for root, whom the kernel would let write it.
  bool refused = S_ISDIR(info.st_mode) ||
                 (writes && !created && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0);
  if (refused) return Refuse(fd, kPlatformAccessDenied, code);
  if (S_ISREG(info.st_mode)) {
    // Readers share with readers; anything that may write holds the file
    // alone. Devices and pipes are not locked: they are streams that several
    // processes write to by nature.
    uint32_t refusal = 0;
    if (!Share(fd, writes, &refusal)) return Refuse(fd, refusal, code);
    if (creation == kCreateAlways && !created && ftruncate(fd, 0) != 0)
      return Refuse(fd, CodeOf(errno), code);
    if (access == kAccessRead) PlatformTakeReadAhead(fd, static_cast<uint64_t>(info.st_size));
  }
  return fd;
}

}  // namespace

PlatformHandle PlatformOpen(const char* name, PlatformAccess access,
                            PlatformCreation creation, uint32_t* code) {
  return OpenAt(AT_FDCWD, name, access, creation, code);
}

PlatformHandle PlatformOpenBesideProgram(const char* name, uint32_t* code) {
  if (!gProgramPathWorkedOut) WorkOutProgramPath();
  if (gProgramDir < 0) {
    *code = kPlatformPathNotFound;
    return kNoHandle;
  }
  return OpenAt(gProgramDir, name, kAccessRead, kOpenExisting, code);
}

PlatformHandle PlatformOpenGuarded(const char* name, PlatformNameRule rule, uint64_t maxBytes,
                                   uint32_t* code) {
  bool plain = rule == kPlainFile;
  // Looked at by its name first, so that a FIFO or a device is refused
  // without being opened (an open can block, or act, on some of them).
  struct stat seen;
  int looked = plain ? lstat(name, &seen) : stat(name, &seen);
  if (looked != 0) {
    *code = FailureCode(errno, name);
    return kNoHandle;
  }
  if (!S_ISREG(seen.st_mode) || (plain && seen.st_nlink != 1)) {
    *code = kPlatformAccessDenied;
    return kNoHandle;
  }
  int fd = OpenRetrying(name, O_RDONLY | (plain ? O_NOFOLLOW : 0));
  if (fd < 0) {
    // A symbolic link put in place since the look.
    *code = errno == ELOOP ? kPlatformAccessDenied : FailureCode(errno, name);
    return kNoHandle;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !Unblock(fd)) return Refuse(fd, CodeOf(errno), code);
  // The file opened must be the one looked at, not one swapped in between.
  if (info.st_dev != seen.st_dev || info.st_ino != seen.st_ino || !S_ISREG(info.st_mode) ||
      (plain && info.st_nlink != 1))
    return Refuse(fd, kPlatformAccessDenied, code);
  if (static_cast<uint64_t>(info.st_size) > maxBytes)
    return Refuse(fd, kPlatformFileTooLarge, code);
  uint32_t refusal = 0;
  if (!Share(fd, false, &refusal)) return Refuse(fd, refusal, code);
  PlatformTakeReadAhead(fd, static_cast<uint64_t>(info.st_size));
  return fd;
}

PlatformHandle PlatformRawCreateExclusive(const char* name, bool* taken, uint32_t* code) {
  int fd = PlatformRetryAfterSignal(open, name,
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                    0666);
  *taken = fd < 0 && errno == EEXIST;
  if (fd < 0 && !*taken) *code = FailureCode(errno, name);
  return fd;
}

unsigned long PlatformRawProcessId() { return static_cast<unsigned long>(getpid()); }

bool PlatformFlush(PlatformHandle handle, uint32_t* code) {
  if (PlatformRetryAfterSignal(fsync, static_cast<int>(handle)) == 0) return true;
  *code = CodeOf(errno);
  return false;
}

namespace {

// True when another opener holds the file open: its lock, shared or
// exclusive, stands in the way of an exclusive one. Another checker's own
// look holds it for a moment only, so a refusal is tried again for a tenth
// of a second before the file counts as held.
bool HeldElsewhere(int fd) {
  for (int attempt = 0; attempt < 20; attempt++) {
    if (LockRetrying(fd, LOCK_EX) == 0) return false;
    if (errno != EWOULDBLOCK) return false;  // no locks kept here: nothing to see
    timespec nap{0, 5000000};
    nanosleep(&nap, nullptr);
  }
  return true;
}

// The directory part of `name` ("." for a bare name) made durable, so that
// a rename in it survives a crash of the machine.
void SyncDirectoryOf(const char* name) {
  char parent[kPathCapacity];
  const char* slash = strrchr(name, '/');
  if (slash == nullptr) {
    strcpy(parent, ".");
  } else {
    size_t length = slash == name ? 1 : static_cast<size_t>(slash - name);
    if (length >= sizeof parent) return;
    memcpy(parent, name, length);
    parent[length] = '\0';
  }
  int fd = open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool PlatformMayReplace(const char* name, uint32_t* code) {
  struct stat seen;
  if (lstat(name, &seen) != 0) {
    if (errno == ENOENT) return true;
    *code = FailureCode(errno, name);
    return false;
  }
  if (S_ISDIR(seen.st_mode)) {
    *code = kPlatformAccessDenied;
    return false;
  }
  // A link, a FIFO, a device: names that go, whatever they lead to.
  if (!S_ISREG(seen.st_mode)) return true;
  // A file without any write bit is read-only also for root.
  if ((seen.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    *code = kPlatformAccessDenied;
    return false;
  }
  // A file of several names is not looked into: its lock would be that of
  // a file elsewhere (a judge's file that a neighbour reads at this moment).
  if (seen.st_nlink != 1) return true;
  int fd = OpenRetrying(name, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return true;  // gone, or swapped for a link: a name like any other
  struct stat info;
  bool same = fstat(fd, &info) == 0 && info.st_dev == seen.st_dev && info.st_ino == seen.st_ino;
  bool held = same && HeldElsewhere(fd);
  close(fd);
  if (held) {
    *code = kPlatformAccessDenied;
    return false;
  }
  return true;
}

namespace {

// True when the name `name` (not followed) is the very file open by `own`.
bool NameHolds(const char* name, PlatformHandle own) {
  struct stat named;
  struct stat held;
  return own >= 0 && lstat(name, &named) == 0 && fstat(static_cast<int>(own), &held) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// rename() that never replaces a name taken meanwhile: false with errno
// EEXIST then. Where the system has no such rename, a name seen free a
// moment before is taken; a link put there in between is replaced as a
// name, never followed.
bool RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat seen;
  if (lstat(to, &seen) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from, to) == 0;
}

}  // namespace

bool PlatformReplace(PlatformHandle own, const char* from, const char* to, uint32_t* code) {
  if (!PlatformMayReplace(to, code)) return false;
  // The new file's name lies in a directory someone else may write in: what
  // stands there now must be the file this program wrote, not one put in its
  // place.
  if (!NameHolds(from, own)) {
    *code = kPlatformAccessDenied;
    return false;
  }
  if (rename(from, to) != 0) {
    *code = CodeOf(errno);
    return false;
  }
  // Swapped in the moment between the look and the rename: what was moved
  // is not this program's file, which still has a name elsewhere, and what
  // was moved goes again as a name. A file of this program's that has no
  // name left was moved and then replaced in turn, by another checker
  // writing the same grade file: its own whole file stands.
  struct stat held;
  if (!NameHolds(to, own) && fstat(static_cast<int>(own), &held) == 0 && held.st_nlink > 0) {
    unlink(to);
    *code = kPlatformAccessDenied;
    return false;
  }
  SyncDirectoryOf(to);
  return true;
}

bool PlatformRemove(const char* name, uint32_t* code) {
  if (unlink(name) == 0 || errno == ENOENT) return true;
  *code = CodeOf(errno);
  return false;
}

bool PlatformMoveAside(const char* name, char* asideName, int capacity, uint32_t* code) {
  asideName[0] = '\0';
  struct stat seen;
  if (lstat(name, &seen) != 0) {
    if (errno == ENOENT) return true;
    *code = FailureCode(errno, name);
    return false;
  }
  // rename() moves the name itself: a link as a link, a directory with what
  // it holds, a read-only or locked file as it is.
  const int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; attempt++) {
    int n = attempt == 0 ? snprintf(asideName, static_cast<size_t>(capacity), "%s.refused-%ld",
                                    name, static_cast<long>(getpid()))
                         : snprintf(asideName, static_cast<size_t>(capacity),
                                    "%s.refused-%ld-%d", name, static_cast<long>(getpid()),
                                    attempt);
    if (n < 0 || n >= capacity) {
      asideName[0] = '\0';
      *code = kPlatformNameTooLong;
      return false;
    }
    if (RenameNoReplace(name, asideName)) {
      SyncDirectoryOf(name);
      return true;
    }
    if (errno == ENOENT) {  // gone meanwhile: nothing stands there now
      asideName[0] = '\0';
      return true;
    }
    if (errno != EEXIST && errno != ENOTEMPTY && errno != EISDIR) break;
  }
  *code = CodeOf(errno);
  asideName[0] = '\0';
  return false;
}

void PlatformRemoveOwn(PlatformHandle own, const char* name) {
  // Only the name that still holds this program's file goes.
  if (NameHolds(name, own)) unlink(name);
  PlatformClose(own);
}

bool PlatformRawRead(PlatformHandle handle, void* buffer, uint32_t count, uint32_t* got,
                     uint32_t* code) {
  ssize_t n = PlatformRetryAfterSignal(read, static_cast<int>(handle), buffer, size_t{count});
  if (n < 0) {
    *got = 0;
    *code = CodeOf(errno);
    return false;
  }
  *got = static_cast<uint32_t>(n);
  return true;
}

bool PlatformWrite(PlatformHandle handle, const void* buffer, uint32_t count,
                   uint32_t* written, uint32_t* code) {
  *written = 0;
  const char* bytes = static_cast<const char*>(buffer);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = PlatformRetryAfterSignal(write, static_cast<int>(handle),
                                         static_cast<const void*>(bytes + done),
                                         size_t{count - done});
    if (n < 0) {
      // Bytes that did go out make it a short write; none, a failure.
      if (done > 0) break;
      *code = CodeOf(errno);
      return false;
    }
    if (n == 0) break;
    done += static_cast<uint32_t>(n);
  }
  *written = done;
  return true;
}

void PlatformClose(PlatformHandle handle) {
  if (handle < 0 || IsStandardFd(static_cast<int>(handle))) return;
  PlatformDropReadAhead(handle);
  int fd = static_cast<int>(handle);
  // Closing drops the lock with the last descriptor of the open file.
  close(fd);
}

bool PlatformIsCharDevice(PlatformHandle handle) {
  struct stat info;
  return handle >= 0 && fstat(static_cast<int>(handle), &info) == 0 && S_ISCHR(info.st_mode);
}

PlatformHandle PlatformStdOutput() { return STDOUT_FILENO; }

PlatformHandle PlatformStdError() { return STDERR_FILENO; }

PlatformHandle PlatformStdInput() { return STDIN_FILENO; }

int PlatformProgramPath(char* buffer, int capacity) {
  if (!gProgramPathWorkedOut) WorkOutProgramPath();
  if (gProgramPathLength < 0) return -1;
  int n = gProgramPathLength < capacity ? gProgramPathLength : capacity;
  if (n < 0) n = 0;
  memcpy(buffer, gProgramPath, static_cast<size_t>(n));
  if (n < capacity) buffer[n] = '\0';
  return gProgramPathLength;
}

uint32_t PlatformCodeOffset(const void* address) {
  uintptr_t base = reinterpret_cast<uintptr_t>(__executable_start);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base);
}

int PlatformCallChain(const void* from, const void** addresses, int capacity) {
  const int kFrames = 256;
  void* frames[kFrames];
  int count = backtrace(frames, kFrames);
  uintptr_t codeStart = reinterpret_cast<uintptr_t>(__executable_start);
  uintptr_t codeEnd = reinterpret_cast<uintptr_t>(__etext);
  int i = 0;
  while (i < count && frames[i] != from) i++;
  if (i == count) return 0;  // the failure is not on the stack: no chain
  int stored = 0;
  for (i++; i < count && stored < capacity; i++) {
    uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
    if (address >= codeStart && address < codeEnd) addresses[stored++] = frames[i];
  }
  return stored;
}

void PlatformExit(uint8_t status) { _exit(status); }

namespace {

// A directory with more entries than this is not looked through further.
const long kMaxScannedEntries = 100000;

uint8_t LetterUpper(uint8_t byte) { return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte; }

bool SameIgnoringCase(const char* a, const char* b) {
  for (;; a++, b++) {
    if (LetterUpper(static_cast<uint8_t>(*a)) != LetterUpper(static_cast<uint8_t>(*b)))
      return false;
    if (*a == '\0') return true;
  }
}

}  // namespace

int PlatformFindOtherCase(const char* name, char* buffer, int capacity) {
  DIR* dir = opendir(".");
  if (dir == nullptr) return 0;
  int found = 0;
  for (long seen = 0; seen < kMaxScannedEntries; seen++) {
    dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (strcmp(entry->d_name, name) != 0 && SameIgnoringCase(entry->d_name, name)) {
      size_t length = strlen(entry->d_name);
      found = length < static_cast<size_t>(capacity) ? static_cast<int>(length) : capacity;
      memcpy(buffer, entry->d_name, static_cast<size_t>(found));
      break;
    }
  }
  closedir(dir);
  return found;
}

#endif
