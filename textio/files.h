// Text files and record files: naming, opening, reading records, the text
// writer and closing. Every operation reports through ErrorNumber (error_number.h);
// those marked "idle" do nothing while ErrorNumber is not 0.
#ifndef TEXTIO_FILES_H
#define TEXTIO_FILES_H

#include <stdint.h>

#include "bytestring.h"
#include "platform.h"

// Error numbers of the file operations (the platform's own codes, folded by
// PlatformErrorToNumber, come on top: 2, 3, 5, ...).
const uint16_t kErrorShortRecord = 100;   // ReadRecord got less than a record
const uint16_t kErrorShortWrite = 101;    // the platform took fewer bytes
const uint16_t kErrorNotAssigned = 102;   // open of a file never named
const uint16_t kErrorNotOpen = 103;       // the file is not open
const uint16_t kErrorNotForReading = 104; // read of a file open for writing
const uint16_t kErrorNotForWriting = 105; // write to a file open for reading
const uint16_t kErrorBadNumber = 106;     // invalid numeric format
// The platform's device codes (kPlatformWriteProtected up to
// kPlatformDeviceFailure) become 150..162.
const uint16_t kErrorFirstDevice = 150;
// The platform's own number for a file larger than a guarded open allows.
const uint16_t kErrorTooLarge = static_cast<uint16_t>(kPlatformFileTooLarge);

// A zero-initialised file record is kUnassigned.
enum FileMode : uint8_t { kUnassigned = 0, kClosed, kReading, kWriting, kReadWrite };

const int kBufferSize = 256;

struct TextFile {
  FileMode Mode;
  PlatformHandle Handle;
  ByteString Name;
  int32_t Position;  // index in Buffer of the next byte to read or write
  int32_t DataEnd;   // when reading: the number of valid bytes in Buffer
  int64_t BufferStart;  // when reading: the offset in the file of Buffer[0]
  bool Flush;        // hand the buffer to the platform after every statement
  bool Bounded;      // when reading: Fill obtains at most Left bytes more
  uint64_t Left;
  uint8_t Buffer[kBufferSize];
};

struct RecordFile {
  FileMode Mode;  // Unassigned, Closed or ReadWrite
  PlatformHandle Handle;
  ByteString Name;
  int32_t RecordSize;
};

// Resets the record, names it and makes it kClosed. Touches no file; acts
// also while ErrorNumber is not 0. An open file is forgotten, not closed.
void AssignText(TextFile& file, const ByteString& name);
void AssignRecordFile(RecordFile& file, const ByteString& name);

// Idle. An open file is closed first; a kUnassigned one gives 102. On a
// platform failure, ErrorNumber becomes PlatformErrorToNumber of the code and
// a text file returns to kClosed (a record file stays kReadWrite without a
// handle, and CloseRecordFile returns it to kClosed quietly).
void OpenTextRead(TextFile& file);   // read; must exist; Position = DataEnd = 0
void OpenTextWrite(TextFile& file);  // write; created or emptied; Flush on devices
void OpenRecordFile(RecordFile& file, int32_t recordSize);  // read and write

// Idle. AssignText and OpenTextRead (OpenTextWrite) in one, for a path
// that the judging system outside gives and that may be longer than a name
// holds: the open uses the whole zero-terminated `path`, while the record's
// Name keeps only its first 255 bytes, for reports. Such a file is never to
// be opened again by its Name. An open file is closed first.
void OpenTextReadPath(TextFile& file, const char* path);
void OpenTextWritePath(TextFile& file, const char* path);

// OpenTextRead and OpenRecordFile for a name that someone else may have
// planted: only a file that `rule` accepts is opened (PlatformOpenGuarded),
// for reading only and sharing with other readers, a record file too, and
// anything else fails like a file that cannot be opened (5), decided
// without reading a byte or waiting. A text file of more than maxBytes bytes
// fails with kErrorTooLarge, and the reads of a file opened so never obtain
// more than maxBytes bytes in all, however the file may grow meanwhile.
void OpenTextReadGuarded(TextFile& file, PlatformNameRule rule, uint64_t maxBytes);
void OpenRecordFileGuarded(RecordFile& file, int32_t recordSize, PlatformNameRule rule);

// Idle. OpenTextRead of the file `name` in the running program's own
// directory, the one fixed at start-up (PlatformOpenBesideProgram), so that
// no rename since then of a directory on the path the program was started
// by changes which file is read. The record keeps the name it was assigned
// (the full path, for what it shows); `name` is the file's name in the
// directory.
void OpenTextReadBesideProgram(TextFile& file, const ByteString& name);

// Idle. OpenTextWrite for a file that must never be seen half written: the
// bytes go to a new file created beside the name (never through the name
// itself, nor through a link), and CloseText hands them to the disk and
// then puts the new file in place of the name in one step, replacing
// whatever stood there as a name. Fails at once, with 5 and nothing
// created, when the name cannot be replaced: a directory, a read-only file,
// a file another opener holds (PlatformMayReplace). When CloseText fails on
// the way, or the run ends before it, the new file is removed and the name
// keeps what it had. One replacement at a time: opening another abandons
// the one in progress.
void OpenTextReplace(TextFile& file);

// Idle. One platform read of `size` bytes; fewer gives 100; a file not open
// for records gives 103.
void ReadRecord(RecordFile& file, void* destination, int32_t size);

// Idle. CloseText writes out what a kWriting file still buffers, then closes
// (never a standard handle); a failing write leaves its number and the file
// is closed all the same. Closing a file that is not open gives 103.
void CloseText(TextFile& file);
void CloseRecordFile(RecordFile& file);

// The text writer. A write statement is a sequence of WriteInt, WriteChar and
// WriteStr, ended by EndWrite (the line goes on) or EndLine (CR LF ends it).
// A width greater than the text's length pads on the left with spaces; text
// is never cut. Idle, except EndWrite.
void WriteStr(TextFile& file, const ByteString& text, int32_t width);
void WriteInt(TextFile& file, int32_t value, int32_t width);
void WriteChar(TextFile& file, uint8_t byte, int32_t width);
void EndWrite(TextFile& file);
void EndLine(TextFile& file);

// Refills Buffer of a file open for reading with one platform read of up to
// kBufferSize bytes: DataEnd becomes the count obtained, Position 0, and
// BufferStart moves on by the bytes the buffer held before. A failed
// read obtains nothing and stores its number (a broken pipe stores nothing).
// The text reader calls it whenever the buffer is used up.
void Fill(TextFile& file);

// The bytes that the next Fill of `file` brings into Buffer, where that is
// known without asking the system (the platform holds them read ahead):
// sets *bytes to them and returns their count, valid until the file's next
// Fill. The last *before bytes of the buffer's data, Buffer[DataEnd -
// *before, DataEnd), stand directly before *bytes in memory as well.
// Returns 0 when the next Fill may obtain anything or fail, and when it
// obtains nothing for certain (a bound used up).
int32_t FillAhead(const TextFile& file, const uint8_t** bytes, int32_t* before);

// The bytes of the next whole Fills of `file`, where the platform holds
// them read ahead: sets *bytes and *before as FillAhead does and returns a
// multiple of kBufferSize, the first kBufferSize of them the next Fill's.
// Only the next Fill is sure to bring its part; each later one brings its
// part exactly when FillAhead, asked right before it, shows kBufferSize
// bytes at that part's place (held bytes stay in place and are read in
// order, see PlatformHeld).
// Returns 0 where not even the next Fill's kBufferSize bytes are held.
int32_t FillsAhead(const TextFile& file, const uint8_t** bytes, int32_t* before);

// Makes `count` (1 or more) Fills in one step, where FillsAhead showed
// their bytes (no Fill made since) and the platform still holds them all:
// everything stands as after those Fills, only the last one's bytes copied
// into Buffer. False, with nothing changed, where it does not hold them.
bool FillsAtOnce(TextFile& file, int32_t count);

// The standard output: kWriting, with Flush set, open from start-up.
TextFile& StdOutput();
// The standard error, for diagnostics that stay out of the console lines:
// kWriting, with Flush set, open from its first use.
TextFile& StdError();
// Makes `file` the standard input, open (kReading) from its start, named
// by the empty name. CloseText returns it to kClosed without closing the
// process's handle. Acts also while ErrorNumber is not 0.
void OpenStdInput(TextFile& file);

// 19..31 become 150..162; 32, 145 and 183 become 5; every other code stays.
// A code beyond 16 bits becomes 65535.
uint16_t PlatformErrorToNumber(uint32_t code);

// The full path of the running executable, cut at 255 bytes, as the
// platform gives it (PlatformProgramPath); empty when it is unknown.
ByteString ProgramPath();
// The whole length of that path, which may be more than 255, or -1 when the
// platform cannot name the running program's own file.
int32_t ProgramPathLength();

// Names the file a run leaves only when it ends normally (the grade file);
// a later call names another in its place. A run that ends through
// FatalError, or through EndRun with a status other than 0, clears that
// name: what may be replaced there is removed as RemoveStaleFile removes
// it; what may not (a directory, a read-only file, a file another opener
// holds) is moved aside as a name (PlatformMoveAside) and the new name said
// on the standard error, and a name that cannot be cleared either is said
// there too. The console lines and the fatal report stay as they are.
void SetRunProduct(const ByteString& name);

// Removes what stands at `name` as a name (a link goes, never what it leads
// to), unless it is a directory, a read-only file or a file another opener
// holds (PlatformMayReplace): those stay as they are. Acts also while
// ErrorNumber is not 0, and sets no number.
void RemoveStaleFile(const ByteString& name);

// The run's start and end (run.h) call these two; nothing else does.
// EndFiles, last thing before the process ends (FatalError and EndRun): a
// replacement in progress is abandoned, and unless the run ends normally
// its product's name is cleared. StartFiles, from StartTextFiles: opens the
// standard output.
void EndFiles(bool normalEnd);
void StartFiles();

#endif
