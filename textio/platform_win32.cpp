// The Win32 backend of the platform layer (platform.h): the 32-bit Windows
// console program the checker is made to be. Error codes are GetLastError()
// values, passed through unchanged: the platform layer's numbering is this
// platform's own.
#if defined(_WIN32)

#define WIN32_LEAN_AND_MEAN
// The handle-based renames and deletions and the final path of a handle
// (SetFileInformationByHandle, GetFinalPathNameByHandleA) need Windows Vista
// or later.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unwind.h>

#include "textio/platform.h"
#include "textio/platform_common.h"

// The image header of this executable, placed by the linker at the address
// where the image is loaded.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Code addresses are reported as they would be with the image at the
// standard base of 32-bit executables, whatever base the loader chose, so
// that a report repeats from run to run and from machine to machine and can
// be looked up in the linker's map of the image.
const uintptr_t kReportedImageBase = 0x00400000;

// Longest name handed to CreateFileA: the layer above builds names of at
// most 255 bytes; anything longer than the classic path limit is refused
// with the platform's own code rather than cut.
const int kNameCapacity = MAX_PATH;

HANDLE ToWin(PlatformHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// The program's own directory, fixed at start-up: a handle held on it for
// the whole run, and its final path with the separator, by which the files
// beside the program are opened (empty: not fixed).
HANDLE gProgramDir = INVALID_HANDLE_VALUE;
char gProgramDirPath[MAX_PATH + 1];
int gProgramDirLength = 0;

bool IsStandardHandle(HANDLE h) {
  return h == GetStdHandle(STD_INPUT_HANDLE) || h == GetStdHandle(STD_OUTPUT_HANDLE) ||
         h == GetStdHandle(STD_ERROR_HANDLE);
}

// A failed call with no code behind it still has to read as a failure above.
uint32_t LastErrorCode() {
  DWORD code = GetLastError();
  return code != 0 ? static_cast<uint32_t>(code) : ERROR_INVALID_HANDLE;
}

const IMAGE_NT_HEADERS* ImageHeaders() {
  const char* base = reinterpret_cast<const char*>(&__ImageBase);
  return reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
}

// True when `address` lies in an executable section of this image.
bool InImageCode(uintptr_t address) {
  uintptr_t base = reinterpret_cast<uintptr_t>(&__ImageBase);
  const IMAGE_NT_HEADERS* nt = ImageHeaders();
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; i++, section++) {
    if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0) continue;
    uintptr_t start = base + section->VirtualAddress;
    uintptr_t size = section->Misc.VirtualSize;
    if (address >= start && address - start < size) return true;
  }
  return false;
}

struct Walk {
  uintptr_t from;
  bool fromSeen;
  const void** addresses;
  int capacity;
  int count;
};

_Unwind_Reason_Code VisitFrame(struct _Unwind_Context* context, void* data) {
  Walk* walk = static_cast<Walk*>(data);
  uintptr_t ip = static_cast<uintptr_t>(_Unwind_GetIP(context));
  if (ip == 0) return _URC_END_OF_STACK;
  if (!walk->fromSeen) {
    if (ip == walk->from) walk->fromSeen = true;
    return _URC_NO_REASON;
  }
  // Frames beyond the image (the system's process start) end the chain.
  if (!InImageCode(ip)) return _URC_END_OF_STACK;
  walk->addresses[walk->count++] = reinterpret_cast<const void*>(ip);
  return walk->count < walk->capacity ? _URC_NO_REASON : _URC_END_OF_STACK;
}

// `name` with every "/" turned into "\\", in winName[kNameCapacity]; false
// with the platform's code when it does not fit.
bool ToWinName(const char* name, char* winName, uint32_t* code) {
  int length = 0;
  for (; name[length] != '\0'; length++) {
    if (length == kNameCapacity - 1) {
      *code = ERROR_FILENAME_EXCED_RANGE;
      return false;
    }
    winName[length] = name[length] == '/' ? '\\' : name[length];
  }
  winName[length] = '\0';
  return true;
}

PlatformHandle RefuseHandle(HANDLE h, uint32_t failure, uint32_t* code) {
  CloseHandle(h);
  *code = failure;
  return kNoHandle;
}

}  // namespace

// Nothing to prepare: the standard output is the process's own handle,
// asked for whenever it is wanted, and the floating-point mode is set by
// StartTextFiles right after this, the same on every platform.
const uint8_t kPlatformPathSeparator = '\\';

void PlatformRawPreferLargePages(void*, uint32_t) {}

bool PlatformHasWideVectors() { return false; }

void PlatformSetFloatingPointMode() {
  // Control word 0x037F: every exception masked, the 64-bit significand,
  // rounding to nearest.
  unsigned short controlWord = 0x037F;
  __asm__ __volatile__("fldcw %0" : : "m"(controlWord));
}

namespace {

// Opens a handle on the directory of the running module and keeps it: it
// shares reading and writing but not deletion, which a rename of the
// directory, or of one above it, would need, so that on Windows neither can
// be renamed while the checker runs. The files beside the program are then
// opened by the final path of that handle (links and junctions resolved),
// taken now, once.
void FixProgramDirectory() {
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return;
  DWORD cut = length;
  while (cut > 0 && path[cut - 1] != '\\') cut--;
  if (cut == 0) return;
  path[cut] = '\0';
  HANDLE h = CreateFileA(path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  char final[MAX_PATH + 8];
  DWORD n = GetFinalPathNameByHandleA(h, final, sizeof final,
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const char* dir = final;
  if (n == 0 || n >= sizeof final) {
    // Where the platform cannot tell a final path, the module's own
    // directory stands, held all the same.
    dir = path;
    n = cut;
  } else if (strncmp(final, "\\\\?\\UNC\\", 8) == 0) {
    final[6] = '\\';  // "\\?\\UNC\\server" is "\\server"
    dir = final + 6;
    n -= 6;
  } else if (strncmp(final, "\\\\?\\", 4) == 0) {
    dir = final + 4;
    n -= 4;
  }
  if (n + 2 > sizeof gProgramDirPath) {
    CloseHandle(h);
    return;
  }
  memcpy(gProgramDirPath, dir, n);
  if (n == 0 || gProgramDirPath[n - 1] != '\\') gProgramDirPath[n++] = '\\';
  gProgramDirPath[n] = '\0';
  gProgramDirLength = static_cast<int>(n);
  gProgramDir = h;
}

}  // namespace

void PlatformStart() { FixProgramDirectory(); }

PlatformHandle PlatformOpen(const char* name, PlatformAccess access,
                            PlatformCreation creation, uint32_t* code) {
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return kNoHandle;

  DWORD desired = 0;
  if (access & kAccessRead) desired |= GENERIC_READ;
  if (access & kAccessWrite) desired |= GENERIC_WRITE;
  // Readers share with readers only, so that checkers judging in parallel
  // from one task directory can all read its test inputs, while a file that
  // someone holds for writing still refuses every open.
  DWORD share = access == kAccessRead ? FILE_SHARE_READ : 0;
  DWORD disposition = creation == kCreateAlways ? CREATE_ALWAYS : OPEN_EXISTING;

  // A read-only file refuses every open for writing, whoever runs the
  // program. The platform does so by itself; asking first keeps it so where
  // the file system under the platform lets a privileged user write anyway
  // (an emulator run as root), and a refused create never empties the file.
  if (access & kAccessWrite) {
    DWORD attributes = GetFileAttributesA(winName);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      *code = ERROR_ACCESS_DENIED;
      return kNoHandle;
    }
  }

  HANDLE h = CreateFileA(winName, desired, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    *code = LastErrorCode();
    return kNoHandle;
  }
  // The size is not asked for (one more call to the system an open): every
  // file here is read through the ordinary blocks.
  if (access == kAccessRead && GetFileType(h) == FILE_TYPE_DISK)
    PlatformTakeReadAhead(reinterpret_cast<PlatformHandle>(h), 0);
  return reinterpret_cast<PlatformHandle>(h);
}

PlatformHandle PlatformOpenBesideProgram(const char* name, uint32_t* code) {
  if (gProgramDir == INVALID_HANDLE_VALUE) {
    *code = ERROR_PATH_NOT_FOUND;
    return kNoHandle;
  }
  char path[kNameCapacity];
  size_t length = strlen(name);
  if (static_cast<size_t>(gProgramDirLength) + length >= sizeof path) {
    *code = ERROR_FILENAME_EXCED_RANGE;
    return kNoHandle;
  }
  memcpy(path, gProgramDirPath, static_cast<size_t>(gProgramDirLength));
  memcpy(path + gProgramDirLength, name, length + 1);
  return PlatformOpen(path, kAccessRead, kOpenExisting, code);
}

PlatformHandle PlatformOpenGuarded(const char* name, PlatformNameRule rule, uint64_t maxBytes,
                                   uint32_t* code) {
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return kNoHandle;
  bool plain = rule == kPlainFile;
  // A plain file is opened without following a reparse point, so that a
  // link shows itself as what it is instead of leading elsewhere.
  DWORD flags = FILE_ATTRIBUTE_NORMAL | (plain ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE h = CreateFileA(winName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    *code = LastErrorCode();
    return kNoHandle;
  }
  // A disk file, no directory, no reparse point when plain, with one name
  // when plain; nothing is read from it to find out. The attributes, links
  // and size are asked of the open file alone (GetFileInformationByHandleEx):
  // the older whole-record query also asks the volume for its serial number,
  // which an emulator answers through its mount manager, several server
  // round trips for every contestant file (about a fifth of a whole run).
  if (GetFileType(h) != FILE_TYPE_DISK) return RefuseHandle(h, ERROR_ACCESS_DENIED, code);
  FILE_ATTRIBUTE_TAG_INFO tag;
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
      !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
    return RefuseHandle(h, LastErrorCode(), code);
  DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (plain ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
  if ((tag.FileAttributes & refused) != 0 || standard.Directory ||
      (plain && standard.NumberOfLinks != 1))
    return RefuseHandle(h, ERROR_ACCESS_DENIED, code);
  if (standard.EndOfFile.QuadPart < 0 ||
      static_cast<uint64_t>(standard.EndOfFile.QuadPart) > maxBytes)
    return RefuseHandle(h, ERROR_FILE_TOO_LARGE, code);
  return reinterpret_cast<PlatformHandle>(h);
}

PlatformHandle PlatformRawCreateExclusive(const char* name, bool* taken, uint32_t* code) {
  *taken = false;
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return kNoHandle;
  // DELETE: the file is moved and removed through this handle.
  HANDLE h = CreateFileA(winName, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE && h != nullptr) return reinterpret_cast<PlatformHandle>(h);
  DWORD error = GetLastError();
  *taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  *code = error != 0 ? error : ERROR_INVALID_HANDLE;
  return kNoHandle;
}

unsigned long PlatformRawProcessId() { return static_cast<unsigned long>(GetCurrentProcessId()); }

bool PlatformFlush(PlatformHandle handle, uint32_t* code) {
  if (FlushFileBuffers(ToWin(handle))) return true;
  *code = LastErrorCode();
  return false;
}

bool PlatformMayReplace(const char* name, uint32_t* code) {
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return false;
  DWORD attributes = GetFileAttributesA(winName);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return true;
    *code = error != 0 ? error : ERROR_INVALID_HANDLE;
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;  // a link: a name like any other
  // A read-only file is asked about first: the platform refuses to replace
  // it by itself, but not where the file system under it lets a privileged
  // user write anyway (an emulator run as root). A file held open by
  // another opener is not looked into here: the replacement itself fails
  // for it, and a look that opened it for deletion would, for that moment,
  // refuse the opens of every other reader of the file.
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) {
    *code = ERROR_ACCESS_DENIED;
    return false;
  }
  return true;
}

namespace {

// Renames the file open by `h` to `winTo` through the handle, replacing
// what stands at `winTo` as a name when `replace`: the file the handle holds
// moves, whatever stands at its own name by now. An emulator that shows the
// links of the file system under it as plain files moves what a link leads
// to when the link is renamed by its name, but moves a handle's own file
// here and replaces a link at `winTo` as a link.
bool RenameByHandle(HANDLE h, const char* winTo, bool replace, uint32_t* code) {
  char full[kNameCapacity];
  DWORD n = GetFullPathNameA(winTo, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) {
    *code = n == 0 ? LastErrorCode() : ERROR_FILENAME_EXCED_RANGE;
    return false;
  }
  // The system's own form of a full path: "\\??\\" and the path.
  const int kPrefix = 4;
  wchar_t wide[kNameCapacity + kPrefix];
  memcpy(wide, L"\\??\\", kPrefix * sizeof(wchar_t));
  int chars = MultiByteToWideChar(CP_ACP, 0, full, -1, wide + kPrefix, kNameCapacity);
  if (chars <= 1) {
    *code = LastErrorCode();
    return false;
  }
  DWORD nameBytes = static_cast<DWORD>((chars - 1 + kPrefix) * sizeof(wchar_t));
  union {
    FILE_RENAME_INFO info;
    char bytes[sizeof(FILE_RENAME_INFO) + (kNameCapacity + kPrefix) * sizeof(wchar_t)];
  } rename;
  memset(&rename, 0, sizeof rename);
  rename.info.ReplaceIfExists = replace ? TRUE : FALSE;
  rename.info.RootDirectory = nullptr;
  rename.info.FileNameLength = nameBytes;
  memcpy(rename.info.FileName, wide, nameBytes);
  if (SetFileInformationByHandle(h, FileRenameInfo, &rename.info,
                                 static_cast<DWORD>(sizeof(FILE_RENAME_INFO) + nameBytes)))
    return true;
  *code = LastErrorCode();
  return false;
}

// True when the name `winName`, not followed where the platform can help
// it, is the very file open by `own`: the same volume and file index.
bool NameHolds(const char* winName, HANDLE own) {
  HANDLE look = CreateFileA(winName, FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (look == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION named;
  BY_HANDLE_FILE_INFORMATION held;
  bool same = GetFileInformationByHandle(look, &named) && GetFileInformationByHandle(own, &held) &&
              named.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
              named.nFileIndexHigh == held.nFileIndexHigh &&
              named.nFileIndexLow == held.nFileIndexLow;
  CloseHandle(look);
  return same;
}

// RenameByHandle with replacement. The platform refuses it while the file at
// `to` is open without sharing its deletion; another checker replacing the
// same name holds it so for a moment only, so a refusal is tried again for
// a tenth of a second before it stands.
//
// An emulator renames a handle's file by the name the file had when it was
// opened: were that name swapped meanwhile, what stands there would move in
// its place. So the name is looked at before, and `winTo` after: a move of
// anything but the handle's own file fails with ERROR_SHARING_VIOLATION
// (the file was not the program's alone: access refused, above), and
// what it put at `winTo` is cleared again by a file of this program's own
// (ClearByOwnFile), never deleted by its name.
bool ClearByOwnFile(const char* name, const char* winName, uint32_t* code);

bool ReplaceByHandle(HANDLE h, const char* winFrom, const char* to, const char* winTo,
                     uint32_t* code) {
  if (winFrom != nullptr && !NameHolds(winFrom, h)) {
    *code = ERROR_SHARING_VIOLATION;
    return false;
  }
  for (int attempt = 0;; attempt++) {
    if (RenameByHandle(h, winTo, true, code)) break;
    if ((*code != ERROR_SHARING_VIOLATION && *code != ERROR_ACCESS_DENIED) || attempt == 20)
      return false;
    Sleep(5);
  }
  if (NameHolds(winTo, h)) return true;
  // Moved and then replaced in turn by another checker writing the same
  // name: the handle's file has no name left, and the other's whole file
  // stands.
  BY_HANDLE_FILE_INFORMATION held;
  if (GetFileInformationByHandle(h, &held) && held.nNumberOfLinks == 0) return true;
  uint32_t ignored = 0;
  ClearByOwnFile(to, winTo, &ignored);
  *code = ERROR_SHARING_VIOLATION;
  return false;
}

// Marks the file open by `h` for deletion and closes the handle: the file
// goes, under whatever name it stands, and only that file.
void DeleteByHandle(HANDLE h) {
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = TRUE;
  SetFileInformationByHandle(h, FileDispositionInfo, &disposition, sizeof disposition);
  CloseHandle(h);
}

// Clears `winName` (not a directory) by a file of this program's own put in
// its place and then deleted through its handle: nothing is deleted by a
// name, so no link is ever followed to what it leads to.
// A swapped name may make a clearing fail and be tried again, a few times
// in all (gClearing counts the clearings under way).
int gClearing = 0;

bool ClearByOwnFile(const char* name, const char* winName, uint32_t* code) {
  if (gClearing >= 3) {
    *code = ERROR_SHARING_VIOLATION;
    return false;
  }
  gClearing++;
  char newName[kNameCapacity];
  char winNew[kNameCapacity];
  bool moved = false;
  PlatformHandle own = PlatformCreateNew(name, newName, kNameCapacity, code);
  if (own != kNoHandle) {
    moved = ToWinName(newName, winNew, code) &&
            ReplaceByHandle(ToWin(own), winNew, name, winName, code);
    DeleteByHandle(ToWin(own));
  }
  gClearing--;
  return moved;
}

// What stands at the Win32 name `winName`, before it is cleared:
// kNothingThere, kMayClear, or kMayNotClear with *code set (it cannot be
// looked at, or it is a directory, which stays: moved by its name, a link
// to one would, under an emulator, take the directory it leads to along).
enum NameState { kNothingThere, kMayClear, kMayNotClear };
NameState LookBeforeClearing(const char* winName, uint32_t* code) {
  DWORD attributes = GetFileAttributesA(winName);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return kNothingThere;
    *code = error != 0 ? error : ERROR_INVALID_HANDLE;
    return kMayNotClear;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *code = ERROR_ACCESS_DENIED;
    return kMayNotClear;
  }
  return kMayClear;
}

}  // namespace

bool PlatformReplace(PlatformHandle own, const char* from, const char* to, uint32_t* code) {
  if (!PlatformMayReplace(to, code)) return false;
  char winTo[kNameCapacity];
  if (!ToWinName(to, winTo, code)) return false;
  char winFrom[kNameCapacity];
  if (!ToWinName(from, winFrom, code)) return false;
  if (!ReplaceByHandle(ToWin(own), winFrom, to, winTo, code)) return false;
  // The move is handed to the disk like the bytes before it.
  FlushFileBuffers(ToWin(own));
  return true;
}

bool PlatformRemove(const char* name, uint32_t* code) {
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return false;
  NameState state = LookBeforeClearing(winName, code);
  if (state != kMayClear) return state == kNothingThere;
  return ClearByOwnFile(name, winName, code);
}

bool PlatformMoveAside(const char* name, char* asideName, int capacity, uint32_t* code) {
  asideName[0] = '\0';
  char winName[kNameCapacity];
  if (!ToWinName(name, winName, code)) return false;
  NameState state = LookBeforeClearing(winName, code);
  if (state != kMayClear) return state == kNothingThere;
  // Replaced by a file of our own and that removed: this holds wherever the
  // platform lets the name be replaced (also an emulator that shows a
  // read-only file to a privileged user as one it may replace).
  if (ClearByOwnFile(name, winName, code)) return true;
  // Windows itself does not replace a read-only file, but renames one, and
  // renames a link (a reparse point) as a link. Only a disk file is renamed,
  // and only after a refusal of access: an emulator, for which a rename by
  // name follows a link, never refuses the replacement of a file so (a name
  // swapped under the clearing fails with a sharing violation instead).
  if (*code != ERROR_ACCESS_DENIED) return false;
  HANDLE look = CreateFileA(winName, FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (look == INVALID_HANDLE_VALUE) {
    *code = LastErrorCode();
    return false;
  }
  bool disk = GetFileType(look) == FILE_TYPE_DISK;
  CloseHandle(look);
  if (!disk) {
    *code = ERROR_ACCESS_DENIED;
    return false;
  }
  const int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; attempt++) {
    unsigned long pid = static_cast<unsigned long>(GetCurrentProcessId());
    int n = attempt == 0
                ? snprintf(asideName, static_cast<size_t>(capacity), "%s.refused-%lu", name, pid)
                : snprintf(asideName, static_cast<size_t>(capacity), "%s.refused-%lu-%d", name,
                           pid, attempt);
    char winAside[kNameCapacity];
    if (n < 0 || n >= capacity || !ToWinName(asideName, winAside, code)) {
      asideName[0] = '\0';
      *code = ERROR_FILENAME_EXCED_RANGE;
      return false;
    }
    // Without replacement: a name taken already is passed over.
    if (MoveFileExA(winName, winAside, MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      asideName[0] = '\0';
      *code = error != 0 ? error : ERROR_INVALID_HANDLE;
      return false;
    }
  }
  asideName[0] = '\0';
  *code = ERROR_FILE_EXISTS;
  return false;
}

void PlatformRemoveOwn(PlatformHandle own, const char*) {
  if (own == kNoHandle || own == 0) return;
  DeleteByHandle(ToWin(own));
}

// No signal interrupts a call on this platform: nothing to retry.
bool PlatformRawRead(PlatformHandle handle, void* buffer, uint32_t count, uint32_t* got,
                     uint32_t* code) {
  DWORD moved = 0;
  if (!ReadFile(ToWin(handle), buffer, count, &moved, nullptr)) {
    *got = 0;
    *code = LastErrorCode();
    return false;
  }
  *got = moved;
  return true;
}

bool PlatformWrite(PlatformHandle handle, const void* buffer, uint32_t count,
                   uint32_t* written, uint32_t* code) {
  DWORD moved = 0;
  if (!WriteFile(ToWin(handle), buffer, count, &moved, nullptr)) {
    *written = 0;
    *code = LastErrorCode();
    return false;
  }
  *written = moved;
  return true;
}

void PlatformClose(PlatformHandle handle) {
  if (handle == kNoHandle) return;
  HANDLE h = ToWin(handle);
  if (h == nullptr || IsStandardHandle(h)) return;
  PlatformDropReadAhead(handle);
  CloseHandle(h);
}

bool PlatformIsCharDevice(PlatformHandle handle) {
  return GetFileType(ToWin(handle)) == FILE_TYPE_CHAR;
}

PlatformHandle PlatformStdOutput() {
  return reinterpret_cast<PlatformHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

PlatformHandle PlatformStdError() {
  return reinterpret_cast<PlatformHandle>(GetStdHandle(STD_ERROR_HANDLE));
}

PlatformHandle PlatformStdInput() {
  return reinterpret_cast<PlatformHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

int PlatformProgramPath(char* buffer, int capacity) {
  // A buffer of the platform's full path length, so that a path longer than
  // `capacity` is cut here at exactly `capacity` bytes. A path that fills
  // the whole buffer may have been cut by the platform itself: its length
  // is then given as more than the buffer holds.
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0) return -1;
  if (length >= sizeof path) length = sizeof path + 1;
  int whole = static_cast<int>(length);
  int n = whole < capacity ? whole : capacity;
  if (n > static_cast<int>(sizeof path)) n = sizeof path;
  for (int i = 0; i < n; i++) buffer[i] = path[i];
  return whole;
}

uint32_t PlatformCodeOffset(const void* address) {
  uintptr_t base = reinterpret_cast<uintptr_t>(&__ImageBase);
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address) - base +
                               kReportedImageBase);
}

int PlatformCallChain(const void* from, const void** addresses, int capacity) {
  if (capacity <= 0) return 0;
  Walk walk = {reinterpret_cast<uintptr_t>(from), false, addresses, capacity, 0};
  _Unwind_Backtrace(VisitFrame, &walk);
  return walk.count;
}

[[noreturn]] void PlatformExit(uint8_t status) {
  ExitProcess(status);
}

// Names that differ only in letter case name the same file here: the open
// that failed would have found any of them.
int PlatformFindOtherCase(const char*, char*, int) { return 0; }

#endif
