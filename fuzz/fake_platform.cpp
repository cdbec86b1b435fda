// The platform interface of textio/platform.h over files held in memory,
// for the fuzz targets: no system call on the reading path, reads cut into
// pieces of the target's choosing, injected read failures, and an exit that
// returns to the target. This is a backend like the real ones: the raw
// routines of platform_common.h over the files in memory, with the middle's
// own read-ahead, PlatformHeld, PlatformReadPast and PlatformCreateNew on
// top, so that the targets run the read-ahead every real file goes through.
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>

#include "fuzz/harness.h"
#include "textio/platform.h"
#include "textio/platform_common.h"

namespace {

struct FakeFile {
  std::string Data;
  std::vector<uint32_t> Chunks;
  uint64_t FailAt;
  uint32_t FailCode;
  uint64_t Delivered;
};

struct OpenFile {
  FakeFile* File;  // a node of `files`, which never moves
  uint64_t Offset;
  size_t NextChunk;
  bool InUse;
};

const PlatformHandle kStdoutHandle = 1;
// Diagnostics go nowhere: the targets judge the standard output only.
const PlatformHandle kStderrHandle = 0;

std::map<std::string, FakeFile> files;
std::vector<OpenFile> handles;
std::string stdoutCapture;

jmp_buf* exitTarget = nullptr;
int exitStatus = 0;

OpenFile* Lookup(PlatformHandle handle) {
  if (handle < 2) return nullptr;
  size_t i = static_cast<size_t>(handle - 2);
  if (i >= handles.size() || !handles[i].InUse) return nullptr;
  return &handles[i];
}

}  // namespace

void FakeReset() {
  // Closed through the platform, so that no read-ahead block stays taken
  // by a handle number the next input hands out again.
  for (size_t i = 0; i < handles.size(); i++)
    if (handles[i].InUse) PlatformClose(static_cast<PlatformHandle>(i + 2));
  files.clear();
  handles.clear();
  stdoutCapture.clear();
}

void FakeAddFile(const std::string& name, const std::string& data,
                 const std::vector<uint32_t>& chunks, uint64_t failAt, uint32_t failCode) {
  FakeFile& f = files[name];
  f.Data = data;
  f.Chunks = chunks;
  f.FailAt = failAt;
  f.FailCode = failCode;
  f.Delivered = 0;
}

std::string FakeFileData(const std::string& name) {
  auto it = files.find(name);
  return it == files.end() ? std::string() : it->second.Data;
}

const std::string& FakeStdout() { return stdoutCapture; }

uint64_t FakeDelivered(const std::string& name) {
  auto it = files.find(name);
  if (it == files.end()) return 0;
  // What the raw reads gave, less what still waits in a read-ahead block.
  uint64_t delivered = it->second.Delivered;
  for (size_t i = 0; i < handles.size(); i++) {
    if (!handles[i].InUse || handles[i].File != &it->second) continue;
    const uint8_t* bytes = nullptr;
    uint32_t before = 0;
    delivered -= PlatformHeld(static_cast<PlatformHandle>(i + 2), &bytes, &before);
  }
  return delivered;
}

bool RunGuarded(void (*body)(void*), void* context, int* status) {
  jmp_buf here;
  if (setjmp(here) == 0) {
    exitTarget = &here;
    body(context);
    exitTarget = nullptr;
    return true;
  }
  exitTarget = nullptr;
  *status = exitStatus;
  return false;
}

void Finding(const char* what, const std::string& detail) {
  fprintf(stderr, "\n*** FINDING: %s\n%s\n", what, detail.c_str());
  fflush(stderr);
  abort();
}

// --- The platform interface ---------------------------------------------

const uint8_t kPlatformPathSeparator = '/';

// The fuzz targets run on an x86-64 Linux host, whose processes start in
// the mode the real backends set (control word 0x037F).
void PlatformSetFloatingPointMode() {}

void PlatformRawPreferLargePages(void*, uint32_t) {}

// The fuzz targets take the narrower forms of the scans.
bool PlatformHasWideVectors() { return false; }

void PlatformStart() {}

namespace {

PlatformHandle OpenHandle(std::map<std::string, FakeFile>::iterator it) {
  OpenFile h;
  h.File = &it->second;
  h.Offset = 0;
  h.NextChunk = 0;
  h.InUse = true;
  handles.push_back(h);
  return static_cast<PlatformHandle>(handles.size() - 1 + 2);
}

}  // namespace

// Every file held in memory is a regular file: one opened for reading only
// is read ahead, as the real backends read one.
PlatformHandle PlatformOpen(const char* name, PlatformAccess access,
                            PlatformCreation creation, uint32_t* code) {
  auto it = files.find(name);
  if (creation == kCreateAlways) {
    FakeAddFile(name, "");
    it = files.find(name);
  } else if (it == files.end()) {
    *code = kPlatformFileNotFound;
    return kNoHandle;
  }
  PlatformHandle handle = OpenHandle(it);
  if (access == kAccessRead) PlatformTakeReadAhead(handle, it->second.Data.size());
  return handle;
}

// The guarded open sees only files held in memory: every one is a plain
// regular file, refused only for its size.
PlatformHandle PlatformOpenGuarded(const char* name, PlatformNameRule, uint64_t maxBytes,
                                   uint32_t* code) {
  auto it = files.find(name);
  if (it != files.end() && it->second.Data.size() > maxBytes) {
    *code = kPlatformFileTooLarge;
    return kNoHandle;
  }
  return PlatformOpen(name, kAccessRead, kOpenExisting, code);
}

PlatformHandle PlatformRawCreateExclusive(const char* name, bool* taken, uint32_t* code) {
  *taken = files.count(name) != 0;
  if (*taken) {
    *code = kPlatformFileExists;
    return kNoHandle;
  }
  FakeAddFile(name, "");
  return OpenHandle(files.find(name));
}

unsigned long PlatformRawProcessId() { return 1; }

bool PlatformFlush(PlatformHandle, uint32_t*) { return true; }

bool PlatformMayReplace(const char*, uint32_t*) { return true; }

// The file `own` holds takes the name `to`; its handles follow it.
bool PlatformReplace(PlatformHandle own, const char* from, const char* to, uint32_t* code) {
  OpenFile* h = Lookup(own);
  auto it = files.find(from);
  if (h == nullptr || it == files.end() || h->File != &it->second) {
    *code = kPlatformAccessDenied;
    return false;
  }
  FakeFile& moved = files[to];
  moved = it->second;
  for (OpenFile& other : handles)
    if (other.File == &it->second) other.File = &moved;
  files.erase(it);
  return true;
}

// Names stay: a handle may still point at a file held in memory.
bool PlatformRemove(const char*, uint32_t*) { return true; }

// Nothing is ever refused a replacement here, so nothing is moved aside.
bool PlatformMoveAside(const char*, char* asideName, int capacity, uint32_t*) {
  if (capacity > 0) asideName[0] = '\0';
  return true;
}

// Only the name that still holds the handle's file goes.
void PlatformRemoveOwn(PlatformHandle own, const char* name) {
  OpenFile* h = Lookup(own);
  auto it = files.find(name);
  if (h != nullptr && it != files.end() && h->File == &it->second) {
    for (OpenFile& other : handles)
      if (other.File == &it->second) other.File = nullptr;
    files.erase(it);
  }
  PlatformClose(own);
}

// The program's directory is "/fuzz/" (PlatformProgramPath): a name beside
// the program is the file held in memory under that path.
PlatformHandle PlatformOpenBesideProgram(const char* name, uint32_t* code) {
  std::string path = std::string("/fuzz/") + name;
  return PlatformOpen(path.c_str(), kAccessRead, kOpenExisting, code);
}

bool PlatformRawRead(PlatformHandle handle, void* buffer, uint32_t count, uint32_t* got,
                     uint32_t* code) {
  *got = 0;
  OpenFile* h = Lookup(handle);
  if (h == nullptr || h->File == nullptr) {
    *code = 6;  // invalid handle
    return false;
  }
  FakeFile& f = *h->File;
  if (h->Offset >= f.FailAt && f.FailAt <= f.Data.size()) {
    *code = f.FailCode;
    return false;
  }
  uint64_t end = f.Data.size();
  if (f.FailAt < end) end = f.FailAt;
  uint64_t n = end > h->Offset ? end - h->Offset : 0;
  if (n > count) n = count;
  if (!f.Chunks.empty()) {
    uint64_t piece = f.Chunks[h->NextChunk % f.Chunks.size()];
    h->NextChunk++;
    if (n > piece) n = piece;
  }
  memcpy(buffer, f.Data.data() + h->Offset, static_cast<size_t>(n));
  h->Offset += n;
  f.Delivered += n;
  *got = static_cast<uint32_t>(n);
  return true;
}

bool PlatformWrite(PlatformHandle handle, const void* buffer, uint32_t count,
                   uint32_t* written, uint32_t* code) {
  const char* bytes = static_cast<const char*>(buffer);
  if (handle == kStdoutHandle) {
    stdoutCapture.append(bytes, count);
    *written = count;
    return true;
  }
  if (handle == kStderrHandle) {
    *written = count;
    return true;
  }
  OpenFile* h = Lookup(handle);
  if (h == nullptr || h->File == nullptr) {
    *code = 6;
    *written = 0;
    return false;
  }
  h->File->Data.append(bytes, count);
  *written = count;
  return true;
}

void PlatformClose(PlatformHandle handle) {
  OpenFile* h = Lookup(handle);
  if (h == nullptr) return;
  PlatformDropReadAhead(handle);
  h->InUse = false;
}

bool PlatformIsCharDevice(PlatformHandle handle) { return handle == kStdoutHandle; }

PlatformHandle PlatformStdOutput() { return kStdoutHandle; }

PlatformHandle PlatformStdError() { return kStderrHandle; }

// No standard input: every read of it fails.
PlatformHandle PlatformStdInput() { return kNoHandle; }

// The in-memory files are found only by their exact names.
int PlatformFindOtherCase(const char*, char*, int) { return 0; }

int PlatformProgramPath(char* buffer, int capacity) {
  static const char kPath[] = "/fuzz/TRI.exe";
  int n = static_cast<int>(sizeof kPath - 1);
  if (n > capacity) n = capacity;
  memcpy(buffer, kPath, static_cast<size_t>(n));
  return n;
}

uint32_t PlatformCodeOffset(const void* address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

int PlatformCallChain(const void*, const void**, int) { return 0; }

void PlatformExit(uint8_t status) {
  if (exitTarget != nullptr) {
    exitStatus = status;
    longjmp(*exitTarget, 1);
  }
  _exit(status);
}
