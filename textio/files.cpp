// Text files, record files, the text writer and the standard output.
#include "textio/files.h"

#include <string.h>

#include "textio/error_number.h"

namespace {

TextFile gStdOutput;  // zero-initialised: Unassigned until first asked for
TextFile gStdError;   // likewise

// The replacement in progress (OpenTextReplace until CloseText): the record
// writing it, its handle, and the name of its new file, which is the
// record's name with a suffix the platform chose.
TextFile* gReplacing = nullptr;
PlatformHandle gReplacingHandle = kNoHandle;
char gNewName[kMaxStringLength + 64];

// The file a run leaves only when it ends normally.
ByteString gProduct;
bool gHasProduct = false;

const uint8_t kLineBreak[2] = {13, 10};

void StorePlatformFailure(uint32_t code) { ErrorNumber = PlatformErrorToNumber(code); }

// A text file in `mode` on `handle` with its buffer empty, at the file's
// start, unbounded and not flushed; the name is left as it is.
void ResetText(TextFile& file, FileMode mode, PlatformHandle handle) {
  file.Mode = mode;
  file.Handle = handle;
  file.Position = 0;
  file.DataEnd = 0;
  file.BufferStart = 0;
  file.Flush = false;
  file.Bounded = false;
  file.Left = 0;
}

// Hands the buffered bytes to the platform in one write; the buffer is empty
// afterwards whether or not the platform took them.
void WriteOut(TextFile& file) {
  if (file.Position <= 0) return;
  uint32_t count = static_cast<uint32_t>(file.Position);
  uint32_t written = 0;
  uint32_t code = 0;
  file.Position = 0;
  if (!PlatformWrite(file.Handle, file.Buffer, count, &written, &code))
    StorePlatformFailure(code);
  else if (written < count)
    ErrorNumber = kErrorShortWrite;
}

// Appends bytes (or `count` copies of `fill` when bytes is null), handing
// the buffer out each time it becomes full. A failed hand-over stops the
// rest: nothing further happens to a file once a number stands.
void Put(TextFile& file, const uint8_t* bytes, int32_t count, uint8_t fill) {
  while (count > 0) {
    int32_t room = kBufferSize - file.Position;
    int32_t n = count < room ? count : room;
    if (bytes != nullptr) {
      memcpy(file.Buffer + file.Position, bytes, static_cast<size_t>(n));
      bytes += n;
    } else {
      memset(file.Buffer + file.Position, fill, static_cast<size_t>(n));
    }
    file.Position += n;
    count -= n;
    if (file.Position == kBufferSize) {
      WriteOut(file);
      if (ErrorNumber != 0) return;
    }
  }
}

void PutSpaces(TextFile& file, int32_t count) { Put(file, nullptr, count, ' '); }

void TakeOpened(TextFile& file, PlatformHandle handle, uint32_t code, FileMode mode);
bool ReadyToOpen(TextFile& file);

// Opens a text file named and not open (or open: it is closed first).
void OpenText(TextFile& file, PlatformAccess access, PlatformCreation creation) {
  if (!ReadyToOpen(file)) return;
  char name[kMaxStringLength + 1];
  uint32_t code = 0;
  PlatformHandle handle = PlatformOpen(StrToC(file.Name, name), access, creation, &code);
  TakeOpened(file, handle, code, access == kAccessRead ? kReading : kWriting);
}

// An open by a path of any length: the record is named by the path's first
// 255 bytes and opened by the whole of it.
void OpenWholePath(TextFile& file, const char* path, PlatformAccess access,
                   PlatformCreation creation) {
  if (ErrorNumber != 0) return;
  if (file.Mode == kReading || file.Mode == kWriting) {
    CloseText(file);
    if (ErrorNumber != 0) return;
  }
  ResetText(file, kClosed, kNoHandle);
  StrAssign(file.Name, kMaxStringLength, StrFromC(path));
  memset(file.Buffer, 0, sizeof file.Buffer);
  uint32_t code = 0;
  PlatformHandle handle = PlatformOpen(path, access, creation, &code);
  TakeOpened(file, handle, code, access == kAccessRead ? kReading : kWriting);
}

// Makes `file` open in `mode` on `handle`, or kClosed with the open's number
// when there is no handle. Unbounded: a guarded open sets its bound after.
void TakeOpened(TextFile& file, PlatformHandle handle, uint32_t code, FileMode mode) {
  if (handle == kNoHandle) {
    ResetText(file, kClosed, handle);
    StorePlatformFailure(code);
    return;
  }
  ResetText(file, mode, handle);
  if (mode == kWriting) file.Flush = PlatformIsCharDevice(handle);
}

// Readies a text file for an open: idle rule, an open file closed first,
// 102 for one never named. False when the open must not go on.
bool ReadyToOpen(TextFile& file) {
  if (ErrorNumber != 0) return false;
  if (file.Mode == kReading || file.Mode == kWriting) {
    CloseText(file);
    if (ErrorNumber != 0) return false;
  }
  if (file.Mode == kUnassigned) {
    ErrorNumber = kErrorNotAssigned;
    return false;
  }
  return true;
}

bool IsReplacing(const TextFile& file) {
  return gReplacing == &file && file.Handle == gReplacingHandle && file.Mode == kWriting;
}

// The new file of the replacement in progress is closed and removed; the
// name it was to replace keeps what it had.
void AbandonReplacement() {
  if (gReplacing == nullptr) return;
  if (gReplacing->Handle == gReplacingHandle) {
    gReplacing->Handle = kNoHandle;
    gReplacing->Mode = kClosed;
    gReplacing->Position = 0;
  }
  // Removed through its handle, which it closes: never another file put at
  // its name meanwhile.
  PlatformRemoveOwn(gReplacingHandle, gNewName);
  gReplacing = nullptr;
  gReplacingHandle = kNoHandle;
}

// CloseText of the file being replaced: its bytes to the platform and on to
// the disk, then the new file in place of the name. Any failure removes the
// new file and leaves its number.
void CommitReplacement(TextFile& file) {
  WriteOut(file);
  uint32_t code = 0;
  bool ok = ErrorNumber == 0;
  if (ok && !PlatformFlush(file.Handle, &code)) {
    StorePlatformFailure(code);
    ok = false;
  }
  // Moved and, on failure, removed while its handle is still open, so that
  // what moves or goes is the file written here, whatever stands at its
  // name by then.
  char name[kMaxStringLength + 1];
  if (ok && !PlatformReplace(file.Handle, gNewName, StrToC(file.Name, name), &code)) {
    StorePlatformFailure(code);
    ok = false;
  }
  if (ok) PlatformClose(file.Handle);
  else PlatformRemoveOwn(file.Handle, gNewName);
  gReplacing = nullptr;
  gReplacingHandle = kNoHandle;
  file.Handle = kNoHandle;
  file.Mode = kClosed;
  file.Position = 0;
  file.DataEnd = 0;
}

// A standard handle as a text file in `mode`, buffer empty, no name.
void StartStandard(TextFile& file, PlatformHandle handle, FileMode mode) {
  ResetText(file, mode, handle);
  file.Name.Length = 0;
  file.Flush = mode == kWriting;
}

void StartStdOutput() { StartStandard(gStdOutput, PlatformStdOutput(), kWriting); }

}  // namespace

void AssignText(TextFile& file, const ByteString& name) {
  ResetText(file, kClosed, kNoHandle);
  StrAssign(file.Name, kMaxStringLength, name);
  memset(file.Buffer, 0, sizeof file.Buffer);
}

void AssignRecordFile(RecordFile& file, const ByteString& name) {
  file.Mode = kClosed;
  file.Handle = kNoHandle;
  StrAssign(file.Name, kMaxStringLength, name);
  file.RecordSize = 0;
}

void OpenTextRead(TextFile& file) { OpenText(file, kAccessRead, kOpenExisting); }

void OpenTextWrite(TextFile& file) { OpenText(file, kAccessWrite, kCreateAlways); }

void OpenTextReadPath(TextFile& file, const char* path) {
  OpenWholePath(file, path, kAccessRead, kOpenExisting);
}

void OpenTextWritePath(TextFile& file, const char* path) {
  OpenWholePath(file, path, kAccessWrite, kCreateAlways);
}

void OpenTextReadGuarded(TextFile& file, PlatformNameRule rule, uint64_t maxBytes) {
  if (!ReadyToOpen(file)) return;
  char name[kMaxStringLength + 1];
  uint32_t code = 0;
  PlatformHandle handle = PlatformOpenGuarded(StrToC(file.Name, name), rule, maxBytes, &code);
  TakeOpened(file, handle, code, kReading);
  if (handle == kNoHandle) return;
  file.Bounded = true;
  file.Left = maxBytes;
}

void OpenTextReadBesideProgram(TextFile& file, const ByteString& name) {
  if (!ReadyToOpen(file)) return;
  char c[kMaxStringLength + 1];
  uint32_t code = 0;
  PlatformHandle handle = PlatformOpenBesideProgram(StrToC(name, c), &code);
  TakeOpened(file, handle, code, kReading);
}

void OpenTextReplace(TextFile& file) {
  if (!ReadyToOpen(file)) return;
  AbandonReplacement();
  char name[kMaxStringLength + 1];
  StrToC(file.Name, name);
  uint32_t code = 0;
  PlatformHandle handle = kNoHandle;
  if (PlatformMayReplace(name, &code))
    handle = PlatformCreateNew(name, gNewName, static_cast<int>(sizeof gNewName), &code);
  TakeOpened(file, handle, code, kWriting);
  if (handle == kNoHandle) return;
  gReplacing = &file;
  gReplacingHandle = handle;
}

namespace {

// Opens a record file: for reading and writing by the plain platform open,
// or, when `rule` is given, for reading only by the guarded one.
void OpenRecords(RecordFile& file, int32_t recordSize, const PlatformNameRule* rule) {
  if (ErrorNumber != 0) return;
  if (file.Mode == kReadWrite) CloseRecordFile(file);
  if (file.Mode == kUnassigned) {
    ErrorNumber = kErrorNotAssigned;
    return;
  }
  char name[kMaxStringLength + 1];
  uint32_t code = 0;
  StrToC(file.Name, name);
  // A record is never more than the few bytes asked for, so a guarded open
  // needs no bound on the size.
  file.Handle = rule != nullptr ? PlatformOpenGuarded(name, *rule, UINT64_MAX, &code)
                                : PlatformOpen(name, kAccessReadWrite, kOpenExisting, &code);
  // Without a handle the file stays kReadWrite all the same; it is never read,
  // and CloseRecordFile returns it to kClosed without a number.
  file.Mode = kReadWrite;
  file.RecordSize = recordSize;
  if (file.Handle == kNoHandle) StorePlatformFailure(code);
}

}  // namespace

void OpenRecordFile(RecordFile& file, int32_t recordSize) { OpenRecords(file, recordSize, nullptr); }

void OpenRecordFileGuarded(RecordFile& file, int32_t recordSize, PlatformNameRule rule) {
  OpenRecords(file, recordSize, &rule);
}

void ReadRecord(RecordFile& file, void* destination, int32_t size) {
  if (ErrorNumber != 0) return;
  if (file.Mode != kReadWrite) {
    ErrorNumber = kErrorNotOpen;
    return;
  }
  // A negative size asks for nothing, like a size of 0.
  uint32_t wanted = size > 0 ? static_cast<uint32_t>(size) : 0;
  uint32_t got = 0;
  uint32_t code = 0;
  if (!PlatformRead(file.Handle, destination, wanted, &got, &code))
    StorePlatformFailure(code);
  else if (got < wanted)
    ErrorNumber = kErrorShortRecord;
}

void CloseText(TextFile& file) {
  if (ErrorNumber != 0) return;
  if (file.Mode != kReading && file.Mode != kWriting) {
    ErrorNumber = kErrorNotOpen;
    return;
  }
  if (IsReplacing(file)) {
    CommitReplacement(file);
    return;
  }
  if (file.Mode == kWriting) WriteOut(file);
  // The platform never closes a standard handle, so closing the standard
  // output leaves the process's output open for the fatal report.
  PlatformClose(file.Handle);
  file.Handle = kNoHandle;
  file.Mode = kClosed;
  file.Position = 0;
  file.DataEnd = 0;
  file.BufferStart = 0;
}

void CloseRecordFile(RecordFile& file) {
  if (ErrorNumber != 0) return;
  if (file.Mode != kReadWrite) {
    ErrorNumber = kErrorNotOpen;
    return;
  }
  PlatformClose(file.Handle);
  file.Handle = kNoHandle;
  file.Mode = kClosed;
}

namespace {

// Which files a write refuses as not open (103) rather than as not for
// writing (105).
enum WriteRule {
  kTextWrite,  // every file that is not Reading: also one never named
  kCharWrite   // only a Closed one: a file never named is not for writing
};

// The idle rule and the mode check of a write: true when the write may go
// on, the file being kWriting; otherwise false, with 103 or 105 by `rule`
// when no number stood.
bool ReadyToWrite(const TextFile& file, WriteRule rule) {
  if (ErrorNumber != 0) return false;
  if (file.Mode == kWriting) return true;
  bool notOpen = rule == kCharWrite ? file.Mode == kClosed : file.Mode != kReading;
  ErrorNumber = notOpen ? kErrorNotOpen : kErrorNotForWriting;
  return false;
}

}  // namespace

void WriteStr(TextFile& file, const ByteString& text, int32_t width) {
  if (!ReadyToWrite(file, kTextWrite)) return;
  if (text.Length < width) PutSpaces(file, width - text.Length);
  if (ErrorNumber == 0) Put(file, text.Bytes, text.Length, 0);
}

void WriteInt(TextFile& file, int32_t value, int32_t width) {
  WriteStr(file, IntToText(value), width);
}

void WriteChar(TextFile& file, uint8_t byte, int32_t width) {
  if (!ReadyToWrite(file, kCharWrite)) return;
  if (width > 1) PutSpaces(file, width - 1);
  if (ErrorNumber == 0) Put(file, &byte, 1, 0);
}

void EndWrite(TextFile& file) {
  if (file.Flush) WriteOut(file);
}

void EndLine(TextFile& file) {
  if (!ReadyToWrite(file, kTextWrite)) return;
  Put(file, kLineBreak, 2, 0);
  if (ErrorNumber == 0 && file.Flush) WriteOut(file);
}

namespace {

// The count the next Fill asks the platform for.
uint32_t FillWanted(const TextFile& file) {
  uint32_t wanted = kBufferSize;
  if (file.Bounded && file.Left < wanted) wanted = static_cast<uint32_t>(file.Left);
  return wanted;
}

}  // namespace

int32_t FillAhead(const TextFile& file, const uint8_t** bytes, int32_t* before) {
  static_assert(static_cast<uint32_t>(kBufferSize) <= kPlatformHeldReadLimit,
                "a Fill is a read the platform may hold");
  if (file.Mode != kReading) return 0;
  const uint32_t wanted = FillWanted(file);
  if (wanted == 0) return 0;
  uint32_t returned = 0;
  const uint32_t held = PlatformHeld(file.Handle, bytes, &returned);
  if (held == 0) return 0;
  // The buffer's data came from the reads, the last of them its last bytes.
  const uint32_t data = static_cast<uint32_t>(file.DataEnd);
  *before = static_cast<int32_t>(returned < data ? returned : data);
  return static_cast<int32_t>(held < wanted ? held : wanted);
}

int32_t FillsAhead(const TextFile& file, const uint8_t** bytes, int32_t* before) {
  if (file.Mode != kReading || FillWanted(file) < static_cast<uint32_t>(kBufferSize)) return 0;
  uint32_t returned = 0;
  uint64_t held = PlatformHeld(file.Handle, bytes, &returned);
  // Whole Fills only, within the bound: each of them then asks for
  // kBufferSize bytes.
  if (file.Bounded && file.Left < held) held = file.Left;
  held -= held % static_cast<uint32_t>(kBufferSize);
  if (held == 0) return 0;
  const uint32_t data = static_cast<uint32_t>(file.DataEnd);
  *before = static_cast<int32_t>(returned < data ? returned : data);
  return static_cast<int32_t>(held);
}

bool FillsAtOnce(TextFile& file, int32_t count) {
  if (count < 1 || FillWanted(file) < static_cast<uint32_t>(kBufferSize)) return false;
  const uint32_t skip = static_cast<uint32_t>(count - 1) * static_cast<uint32_t>(kBufferSize);
  const uint32_t bytes = skip + static_cast<uint32_t>(kBufferSize);
  if (file.Bounded && file.Left < bytes) return false;
  if (!PlatformReadPast(file.Handle, skip, file.Buffer, kBufferSize)) return false;
  if (file.Bounded) file.Left -= bytes;
  file.BufferStart += file.DataEnd + skip;
  file.Position = 0;
  file.DataEnd = kBufferSize;
  return true;
}

void Fill(TextFile& file) {
  uint32_t got = 0;
  uint32_t code = 0;
  const uint32_t wanted = FillWanted(file);
  // A bounded file whose bound is used up is at its end, without a read.
  bool ok = wanted == 0 || PlatformRead(file.Handle, file.Buffer, wanted, &got, &code);
  if (file.Bounded) file.Left -= got;
  file.BufferStart += file.DataEnd;
  file.Position = 0;
  file.DataEnd = ok ? static_cast<int32_t>(got) : 0;
  // A broken pipe is the writer having gone: a plain end of the data.
  if (!ok && code != kPlatformBrokenPipe) StorePlatformFailure(code);
}

TextFile& StdOutput() {
  // Also usable before StartTextFiles, so that a fatal report can always be
  // written.
  if (gStdOutput.Mode == kUnassigned) StartStdOutput();
  return gStdOutput;
}

TextFile& StdError() {
  if (gStdError.Mode == kUnassigned) StartStandard(gStdError, PlatformStdError(), kWriting);
  return gStdError;
}

void OpenStdInput(TextFile& file) { StartStandard(file, PlatformStdInput(), kReading); }

uint16_t PlatformErrorToNumber(uint32_t code) {
  // The device codes keep their order from kErrorFirstDevice on.
  if (code >= kPlatformWriteProtected && code <= kPlatformDeviceFailure)
    return static_cast<uint16_t>(kErrorFirstDevice + (code - kPlatformWriteProtected));
  // A file held by another opener, a directory that is not empty, a name
  // already taken: all refusals of access to the program.
  if (code == kPlatformSharingViolation || code == kPlatformDirectoryNotEmpty ||
      code == kPlatformAlreadyExists)
    return static_cast<uint16_t>(kPlatformAccessDenied);
  // The error number holds 16 bits. A larger code keeps a non-zero number
  // (the largest) rather than its low half, which for 65536 would read as
  // success.
  if (code > 0xFFFF) return 0xFFFF;
  return static_cast<uint16_t>(code);
}

// Asked of the platform at each call: the path does not change during a run,
// and the platform keeps what it needs to answer, so no copy is kept here.
ByteString ProgramPath() {
  char path[kMaxStringLength + 1];
  int n = PlatformProgramPath(path, kMaxStringLength);
  if (n < 0) n = 0;
  if (n > kMaxStringLength) n = kMaxStringLength;
  ByteString result;
  for (int i = 0; i < n; i++) result.Bytes[i] = static_cast<uint8_t>(path[i]);
  result.Length = static_cast<uint8_t>(n);
  return result;
}

int32_t ProgramPathLength() {
  char path[kMaxStringLength + 1];
  return PlatformProgramPath(path, kMaxStringLength);
}

void SetRunProduct(const ByteString& name) {
  StrAssign(gProduct, kMaxStringLength, name);
  gHasProduct = true;
}

void RemoveStaleFile(const ByteString& name) {
  char c[kMaxStringLength + 1];
  StrToC(name, c);
  uint32_t code = 0;
  if (PlatformMayReplace(c, &code)) PlatformRemove(c, &code);
}

namespace {

void Warn(const char* text) { WriteStr(StdError(), StrFromC(text), 0); }

// What a failed run does with its product's name: it clears it, so that
// nothing the run did not write stands there afterwards, also when the name
// holds what the run could not replace (a read-only file, one held open, a
// directory): that is moved aside under a name saying so. Said on the
// standard error, which the console lines and the fatal report stay clear
// of; the number that stands is put back.
void ClearProduct() {
  uint16_t pending = ErrorNumber;
  ErrorNumber = 0;
  char c[kMaxStringLength + 1];
  StrToC(gProduct, c);
  uint32_t code = 0;
  bool cleared = PlatformMayReplace(c, &code) && PlatformRemove(c, &code);
  if (!cleared) {
    char aside[kMaxStringLength + 64];
    cleared = PlatformMoveAside(c, aside, static_cast<int>(sizeof aside), &code);
    if (cleared && aside[0] != '\0') {
      Warn("Kvalor warning: ");
      Warn(c);
      Warn(" could not be replaced and is not this run's: moved aside as ");
      Warn(aside);
      EndLine(StdError());
    }
  }
  if (!cleared) {
    Warn("Kvalor warning: ");
    Warn(c);
    Warn(" could not be replaced and could not be cleared (platform code ");
    WriteInt(StdError(), static_cast<int32_t>(code > 0x7FFFFFFF ? 0x7FFFFFFF : code), 0);
    Warn("): what stands there is not this run's and must not be scored");
    EndLine(StdError());
  }
  ErrorNumber = pending;
}

}  // namespace

void EndFiles(bool normalEnd) {
  AbandonReplacement();
  if (!normalEnd && gHasProduct) ClearProduct();
}

void StartFiles() { StartStdOutput(); }
