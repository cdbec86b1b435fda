// The diagnostics of the run on standard error (installation.h): a checker
// file name without its extension, a task that no catalogue entry names, a
// contestant's program missing or spelt with other letter case, the line
// that explains a fatal error of the catalogue, a points row of the wrong
// length, a run in the judge directory, and the note of a test's run (a
// missing time file, a failed run's status).
#include "kvalor/installation.h"

#include "kvalor/kvalor.h"
#include "kvalor/run_record.h"

namespace {

// How many of the catalogue's names a report lists; the rest are counted.
const int kListedNames = 12;

// Filled while LoadTask reads the catalogue.
bool gTaskMatched = false;
int32_t gEntries = 0;
ByteString gNames[kListedNames];

// A diagnostic must leave the run exactly as it was: the error number that
// stands when it starts is put back afterwards, and its own failures are
// dropped.
uint16_t gPending = 0;

void Begin() {
  gPending = TakeErrorNumber();
  WriteStr(StdError(), StrFromC("Kvalor warning: "), 0);
}

void Put(const ByteString& text) { WriteStr(StdError(), text, 0); }
void Put(const char* text) { Put(StrFromC(text)); }

void PutQuoted(const ByteString& text) {
  Put("\"");
  Put(text);
  Put("\"");
}

void End() {
  EndLine(StdError());
  TakeErrorNumber();
  ErrorNumber = gPending;
}

// Where the catalogue's reading stands, for the line of a fatal error.
ByteString gCataloguePath;
CatalogueField gField = kFieldEntryCount;
int32_t gEntry = 0;
int32_t gRow = 0;
int32_t gValue = 0;
// The last name read, and the entry it belongs to.
ByteString gEntryName;
int32_t gNamedEntry = 0;
int32_t gTestsOfEntry = 0;

}  // namespace

void CheckCheckerName(const CheckerPlace& place) {
  if (place.HasExtension) return;
  Begin();
  Put("the checker's file name ");
  PutQuoted(place.File);
  Put(" does not end with a four-character extension such as \".exe\": the task name is taken"
      " to be ");
  PutQuoted(TaskName);
  Put(" (the file name less its last four characters); install the checker as TASK.exe");
  End();
}

void NoteCatalogueEntry(const ByteString& name) {
  gEntryName = name;
  gNamedEntry = gEntry;
  if (StrEqual(StrUpCase(name), TaskName)) gTaskMatched = true;
  if (gEntries < kListedNames) gNames[gEntries] = name;
  if (gEntries < INT32_MAX) gEntries++;
}

void ReportTaskNotFound() {
  if (gTaskMatched) return;
  Begin();
  Put("no entry of the catalogue ");
  Put(StrConcat(CheckerDir, StrFromC(kCatalogueFileName)));
  Put(" is named ");
  PutQuoted(TaskName);
  Put(" (the checker's file name less its extension, in any letter case): no test is judged"
      " and the grade file holds one empty line");
  End();
  Begin();
  if (gEntries == 0) {
    Put("the catalogue has no entries");
  } else {
    Put("the catalogue's entries: ");
    int32_t listed = gEntries < kListedNames ? gEntries : kListedNames;
    for (int32_t e = 0; e < listed; e++) {
      if (e > 0) Put(", ");
      PutQuoted(gNames[e]);
    }
    if (gEntries > listed) {
      Put(" and ");
      Put(IntToText(gEntries - listed));
      Put(" more");
    }
  }
  End();
}

void ReportProgramLetterCase() {
  ByteString program = StrConcat(TaskName, StrFromC(".exe"));
  char name[kMaxStringLength + 1];
  char found[kMaxStringLength + 1];
  int n = PlatformFindOtherCase(StrToC(program, name), found, kMaxStringLength);
  if (n <= 0) return;
  found[n] = '\0';
  Begin();
  Put("the contestant's program is looked for as ");
  PutQuoted(program);
  Put(" (the task as the catalogue spells it); the current directory holds ");
  PutQuoted(StrFromC(found));
  Put(", which differs only in letter case: the program counts as missing, and the outputs"
      " and time files must be spelt as the catalogue spells the task too");
  End();
}

// --- The catalogue explained -------------------------------------------------

namespace {


// What one read took: its token (at most the bytes that still stood in the
// two buffers), the offset of the token's first byte (or where the read
// stopped, for a read that met no token), whether a line end came before
// the token, and whether bytes of the read were no longer in either buffer.
struct ReadNote {
  ByteString Token;
  int64_t Offset;
  bool LineEnd;
  bool Lost;
};
ReadNote gLast;
// The live catalogue, and a copy of it as it stood before the read in
// progress (gReading).
const TextFile* gFile = nullptr;
TextFile gBefore;
bool gReading = false;
// Each count's token, kept for the refusal of a count after later reads.
ReadNote gCounts[kFieldLineEnd + 1];

// The points row in progress: values read on its first line so far, and
// whether that line has ended (a line end before a value, or a value that
// was not there at all).
int32_t gRowOnLine = 0;
bool gRowLineEnded = false;

bool IsBlankByte(uint8_t b) { return b <= 32 && b != 26; }
bool IsLineEndByte(uint8_t b) { return b == 10 || b == 13; }

// The bytes a read consumed, in order, as at most two runs: the rest of the
// buffer it started in, and the start of the buffer it ended in; Lost when
// whole buffers between them were consumed too.
struct Consumed {
  const uint8_t* First;
  int32_t FirstLength;
  int64_t FirstOffset;
  const uint8_t* Second;
  int32_t SecondLength;
  int64_t SecondOffset;
  bool Lost;
};

Consumed ConsumedBy(const TextFile& before, const TextFile& after) {
  Consumed c{};
  if (after.BufferStart == before.BufferStart) {
    c.First = after.Buffer + before.Position;
    c.FirstLength = after.Position - before.Position;
    c.FirstOffset = before.BufferStart + before.Position;
    if (c.FirstLength < 0) c.FirstLength = 0;
    return c;
  }
  c.First = before.Buffer + before.Position;
  c.FirstLength = before.DataEnd - before.Position;
  if (c.FirstLength < 0) c.FirstLength = 0;
  c.FirstOffset = before.BufferStart + before.Position;
  c.Second = after.Buffer;
  c.SecondLength = after.Position;
  c.SecondOffset = after.BufferStart;
  c.Lost = after.BufferStart > before.BufferStart + before.DataEnd;
  return c;
}

int64_t ConsumedCount(const Consumed& c) { return c.FirstLength + c.SecondLength; }
uint8_t ConsumedByte(const Consumed& c, int64_t i) {
  return i < c.FirstLength ? c.First[i] : c.Second[i - c.FirstLength];
}
int64_t ConsumedOffset(const Consumed& c, int64_t i) {
  return i < c.FirstLength ? c.FirstOffset + i : c.SecondOffset + (i - c.FirstLength);
}

ReadNote NoteOf(const TextFile& before, const TextFile& after) {
  Consumed c = ConsumedBy(before, after);
  ReadNote note{};
  int64_t n = ConsumedCount(c);
  // The token is the run of non-blank bytes at the end of what was read.
  int64_t start = n;
  while (start > 0 && !IsBlankByte(ConsumedByte(c, start - 1))) start--;
  for (int64_t i = start; i < n && note.Token.Length < kMaxStringLength; i++)
    note.Token.Bytes[note.Token.Length++] = ConsumedByte(c, i);
  note.Offset = start < n ? ConsumedOffset(c, start) : after.BufferStart + after.Position;
  for (int64_t i = 0; i < start; i++)
    if (IsLineEndByte(ConsumedByte(c, i))) note.LineEnd = true;
  note.Lost = c.Lost;
  if (c.Lost) note.LineEnd = true;
  return note;
}

ByteString Int64Text(int64_t value) {
  char digits[24];
  int n = 0;
  uint64_t v = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  ByteString text;
  text.Length = 0;
  if (value < 0) text.Bytes[text.Length++] = '-';
  while (n > 0) text.Bytes[text.Length++] = static_cast<uint8_t>(digits[--n]);
  return text;
}

// Bytes of the organiser's file shown as printable ASCII, every other byte
// (and '"', '\') as \xNN, at most 40 of them.
ByteString Shown(const ByteString& bytes) {
  const char kHex[] = "0123456789ABCDEF";
  ByteString text;
  text.Length = 0;
  int32_t shown = bytes.Length < 40 ? bytes.Length : 40;
  for (int32_t i = 0; i < shown && text.Length < 200; i++) {
    uint8_t b = bytes.Bytes[i];
    if (b >= 32 && b < 127 && b != '"' && b != '\\') {
      text.Bytes[text.Length++] = b;
    } else {
      text.Bytes[text.Length++] = '\\';
      text.Bytes[text.Length++] = 'x';
      text.Bytes[text.Length++] = static_cast<uint8_t>(kHex[b >> 4]);
      text.Bytes[text.Length++] = static_cast<uint8_t>(kHex[b & 15]);
    }
  }
  if (bytes.Length > shown) text = StrConcat(text, StrFromC("..."));
  return text;
}

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
bool IsLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool HasByteOrderMark(const ByteString& t) {
  return t.Length >= 3 && t.Bytes[0] == 0xEF && t.Bytes[1] == 0xBB && t.Bytes[2] == 0xBF;
}

// A time limit as it was surely meant: a decimal comma made a dot, and a
// unit or other letters after the number dropped ("1,5", "1.5s", "2sec").
// Empty when the token holds no such number.
ByteString MeantTimeLimit(const ByteString& t) {
  ByteString s;
  s.Length = 0;
  int32_t i = 0;
  bool dot = false;
  bool digits = false;
  while (i < t.Length) {
    uint8_t b = t.Bytes[i];
    if (IsDigit(b)) {
      digits = true;
    } else if ((b == '.' || b == ',') && !dot) {
      dot = true;
      b = '.';
    } else {
      break;
    }
    s.Bytes[s.Length++] = b;
    i++;
  }
  // What follows the number must be a unit or words, not more of a number.
  for (int32_t j = i; j < t.Length; j++)
    if (!IsLetter(t.Bytes[j])) return ByteString{};
  if (!digits || s.Bytes[s.Length - 1] == '.') return ByteString{};
  return s;
}

// An integer as it was surely meant: its sign and digits before a unit or
// other letters ("20tests", "1."), or empty.
ByteString MeantInteger(const ByteString& t) {
  ByteString s;
  s.Length = 0;
  int32_t i = 0;
  if (i < t.Length && (t.Bytes[i] == '-' || t.Bytes[i] == '+')) s.Bytes[s.Length++] = t.Bytes[i++];
  int32_t first = s.Length;
  while (i < t.Length && IsDigit(t.Bytes[i]) && s.Length < 11) s.Bytes[s.Length++] = t.Bytes[i++];
  if (s.Length == first) return ByteString{};
  for (int32_t j = i; j < t.Length; j++)
    if (!IsLetter(t.Bytes[j]) && t.Bytes[j] != '.' && t.Bytes[j] != ',') return ByteString{};
  return s;
}

void PutField() {
  switch (gField) {
    case kFieldEntryCount: Put("the number of entries"); break;
    case kFieldName: Put("the task name line"); break;
    case kFieldTimeLimit: Put("the time limit"); break;
    case kFieldTestCount: Put("the number of tests"); break;
    case kFieldItemCount: Put("the number of items"); break;
    case kFieldPoints:
      Put("the points of item ");
      Put(IntToText(gRow));
      Put(" for test ");
      Put(IntToText(gValue));
      break;
    case kFieldLineEnd: Put("the rest of a line"); break;
  }
}

void PutExpected() {
  switch (gField) {
    case kFieldEntryCount:
      Put("the number of entries, an integer, as the file's first line"); break;
    case kFieldTimeLimit:
      Put("the time limit in seconds, a number with a decimal dot and no unit, such as 1.5");
      break;
    case kFieldTestCount: Put("the number of tests, an integer 1..20"); break;
    case kFieldItemCount: Put("the number of scored items, an integer 1..5"); break;
    case kFieldPoints:
      Put("one integer per test on the row: ");
      Put(IntToText(gTestsOfEntry));
      Put(" of them");
      break;
    default: Put("a line of text"); break;
  }
}

// How to put the fault right.
void PutFix(uint16_t number, const ReadNote& note) {
  const ByteString& t = note.Token;
  if (number == kFatalIndexRange) {
    if (gField == kFieldTestCount)
      Put("a task has at most 20 tests (identifiers 1..9 and a..k): give it 20 or fewer");
    else
      Put("a task has at most 5 scored items: give it 5 or fewer");
    return;
  }
  if (number == kFatalOverflow) {
    Put("the value is beyond the range of a number: write the seconds, such as 1.5");
    return;
  }
  if (number != kErrorBadNumber) {
    Put("the file could not be read (error ");
    Put(IntToText(number));
    Put("): make ");
    Put(kCatalogueFileName);
    Put(" a plain, readable file");
    return;
  }
  if (HasByteOrderMark(t) && gField == kFieldEntryCount && note.Offset == 0) {
    Put("the file begins with a UTF-8 byte-order mark (bytes EF BB BF): save it as plain"
        " text without one");
    return;
  }
  if (t.Length == 0) {
    Put("the catalogue ends before this value: complete the entry, or make the number of"
        " entries the number of entries it holds");
    return;
  }
  ByteString meant = gField == kFieldTimeLimit ? MeantTimeLimit(t) : MeantInteger(t);
  if (meant.Length > 0) {
    Put("write ");
    Put(meant);
    return;
  }
  if (gField == kFieldEntryCount) {
    Put("the first line must give the number of entries: add a line such as 1 above the"
        " first task name");
  } else if (gField == kFieldPoints) {
    Put("a row shorter than the entry's tests reads on into the next line: give item ");
    Put(IntToText(gRow));
    Put(" one integer per test");
  } else if (gField == kFieldTimeLimit) {
    Put("write the seconds as a number, such as 1.5");
  } else {
    Put("write an integer");
  }
}

void CatalogueFatal(uint16_t number) {
  if (gReading) NoteCatalogueRead();
  // The field a refused count names keeps its own token.
  ReadNote note = gLast;
  if (number == kFatalIndexRange && (gField == kFieldTestCount || gField == kFieldItemCount))
    note = gCounts[gField];
  gPending = TakeErrorNumber();
  TextFile& err = StdError();
  WriteStr(err, StrFromC("Kvalor error: "), 0);
  Put(gCataloguePath);
  Put(": fatal error ");
  Put(IntToText(number));
  if (gEntry > 0) {
    Put(" in entry ");
    Put(IntToText(gEntry));
    if (gNamedEntry == gEntry && gField != kFieldName) {
      Put(" ");
      PutQuoted(gEntryName);
    }
  }
  Put(", ");
  PutField();
  Put(": found ");
  if (note.Token.Length > 0) {
    Put("\"");
    Put(Shown(note.Token));
    Put("\"");
  } else {
    Put("the end of the file");
  }
  Put(" at offset ");
  Put(Int64Text(note.Offset));
  Put("; expected ");
  PutExpected();
  Put("; ");
  PutFix(number, note);
  End();
}

}  // namespace

void StartCatalogueNotes(const TextFile& file) {
  gFile = &file;
  gCataloguePath = file.Name;
  gField = kFieldEntryCount;
  gEntry = 0;
  gLast = ReadNote{};
  SetFatalHandler(CatalogueFatal);
}

void StopCatalogueNotes() { SetFatalHandler(nullptr); }

void NoteCatalogueField(CatalogueField field, int32_t entry, int32_t row, int32_t value,
                        int32_t tests) {
  gField = field;
  gTestsOfEntry = tests;
  gEntry = entry;
  gRow = row;
  gValue = value;
}

void BeginCatalogueRead() {
  gBefore = *gFile;
  gReading = true;
}

void NoteCatalogueRead() {
  gLast = NoteOf(gBefore, *gFile);
  gReading = false;
  if (gField == kFieldTestCount || gField == kFieldItemCount) gCounts[gField] = gLast;
}

void BeginPointsRow() {
  gRowOnLine = 0;
  gRowLineEnded = false;
}

void NotePointsValue(int32_t value) {
  if (gRowLineEnded) return;
  // The row's first value may stand after blank lines; a line end before
  // a later one, or no value at all, ends the row's line.
  if (gLast.Token.Length == 0 || (value > 1 && gLast.LineEnd)) {
    gRowLineEnded = true;
    return;
  }
  gRowOnLine++;
}

void EndPointsRow(int32_t entry, int32_t row, int32_t tests) {
  gReading = false;
  Consumed c = ConsumedBy(gBefore, *gFile);
  // Values left on the line after the last one the row takes.
  int32_t extra = 0;
  bool inToken = false;
  for (int64_t i = 0; i < ConsumedCount(c); i++) {
    uint8_t b = ConsumedByte(c, i);
    if (IsLineEndByte(b)) break;
    bool token = !IsBlankByte(b);
    if (token && !inToken) extra++;
    inToken = token;
  }
  if (gRowOnLine >= tests && extra == 0) return;
  if (tests <= 0) return;
  Begin();
  Put(gCataloguePath);
  Put(", entry ");
  Put(IntToText(entry));
  Put(" ");
  PutQuoted(TaskName);
  Put(": the points row of item ");
  Put(IntToText(row));
  Put(" holds ");
  Put(IntToText(gRowOnLine + extra));
  Put(gRowOnLine + extra == 1 ? " value" : " values");
  Put(" on its line, the entry has ");
  Put(IntToText(tests));
  Put(tests == 1 ? " test" : " tests");
  if (extra > 0) {
    Put(": only the first ");
    Put(IntToText(tests));
    Put(" are read, the rest of the line is skipped");
  } else {
    Put(": the points of tests ");
    Put(IntToText(gRowOnLine + 1));
    Put(" onward are read from the following lines (0 where the file ends)");
  }
  Put("; give the row exactly ");
  Put(IntToText(tests));
  Put(tests == 1 ? " value" : " values");
  End();
}

// --- Warnings of the run -----------------------------------------------------

namespace {

// Whether `name`, in the current directory, is a regular file that opens.
// The current directory may be a contestant's, where anything may have been
// planted: the guarded open decides without reading a byte or waiting.
bool PresentHere(const ByteString& name) {
  static TextFile probe;
  uint16_t pending = TakeErrorNumber();
  AssignText(probe, name);
  OpenTextReadGuarded(probe, kRegularAtEnd, UINT64_MAX);
  bool present = TakeErrorNumber() == 0;
  if (present) CloseText(probe);
  TakeErrorNumber();
  ErrorNumber = pending;
  return present;
}

// The note of the current test's run (RunNote).
ByteString gRunNote;

}  // namespace

void ReportRunInJudgeDirectory() {
  ByteString input = StrConcat(TaskName, StrFromC(".be1"));
  if (!PresentHere(StrFromC(kCatalogueFileName)) || !PresentHere(input)) return;
  Begin();
  Put("the current directory holds ");
  Put(kCatalogueFileName);
  Put(" and ");
  Put(input);
  Put(": it looks like the judge directory, not a contestant's. The checker judges the files"
      " of the current directory as the contestant's (the reference outputs as the outputs)"
      " and writes ");
  Put(StrConcat(TaskName, StrFromC(".grd")));
  Put(" there; start it in the contestant's directory by its path, such as: cd CONTESTANT &&"
      " ");
  Put(CheckerDir.Length > 0 ? CheckerDir : StrFromC("JUDGE/"));
  Put(StrConcat(TaskName, StrFromC(".exe")));
  End();
}

void ReportProgramMissing(const ByteString& program) {
  // A task without tests has no test 1 to name; its grade file is one
  // empty line, and ReportTaskNotFound has said why.
  if (NumTests < 1) return;
  uint16_t pending = TakeErrorNumber();
  TextFile& err = StdError();
  // The verdict "HIBA: nincs EXE \xE1llom\xE1ny!" in UTF-8, as every
  // verdict line writes it.
  WriteStr(err, StrFromC("test 1 (1): HIBA: nincs EXE \xC3\xA1llom\xC3\xA1ny! -- the contestant's"
                         " program "), 0);
  PutQuoted(program);
  Put(" is not in the current directory as a regular file: no test is judged, and every test"
      " gets 0; the runner leaves the program there before the checker runs");
  EndLine(err);
  TakeErrorNumber();
  ErrorNumber = pending;
}

void NoteTimeFileMissing(const ByteString& timePath) {
  gRunNote = StrConcat(StrFromC("no time file "), timePath);
  gRunNote = StrConcat(gRunNote,
                       StrFromC(" in the current directory (a regular file of 8 bytes: ticks and"
                                " run status): the runner writes it after each run (tools/kvrun);"
                                " for a run made by hand, kvtime --write "));
  gRunNote = StrConcat(gRunNote, timePath);
  gRunNote = StrConcat(gRunNote, StrFromC(" TICKS"));
}

void NoteRunStatus(int32_t status) {
  if (!RunStatusFailed(status)) return;
  gRunNote = StrFromC("the run ");
  if (const char* phrase = RunStatusPhrase(status)) {
    gRunNote = StrConcat(gRunNote, StrFromC(phrase));
  } else {
    gRunNote = StrConcat(gRunNote, StrFromC("failed by the runner's word"));
  }
  gRunNote = StrConcat(gRunNote, StrFromC(", time-file status "));
  gRunNote = StrConcat(gRunNote, IntToText(status));
}

void ClearRunNote() { gRunNote.Length = 0; }

ByteString RunNote() { return gRunNote; }
