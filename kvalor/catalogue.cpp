// The catalogue and the layout of a contest's files. The one walk of the
// catalogue serves both readers: the checker's, checked, with every read
// noted for the catalogue's explanation (installation.h), and the tools',
// unchecked, that stop at the first fault and say where it lies.
#include "kvalor/catalogue.h"

#include <math.h>

#include "kvalor/installation.h"

const char kCatalogueFileName[] = "verseny.dat";
const char kTestIds[] = "123456789abcdefghijk";
const char kGradeFileExtension[] = ".grd";

uint8_t TestIdentifier(int32_t test) {
  if (test < 1 || test > kMaxTests) return 0;
  return static_cast<uint8_t>(kTestIds[test - 1]);
}

int32_t TestOfIdentifier(uint8_t id) {
  for (int32_t t = 1; t <= kMaxTests; t++)
    if (static_cast<uint8_t>(kTestIds[t - 1]) == id) return t;
  return 0;
}

const char* TestFileExtension(TestFile file) {
  switch (file) {
    case kTestInput: return ".be";
    case kTestExpected: return ".ki";
    case kTestOutput: return ".ki";
    case kTestTime: return ".st";
    case kTestRunRecord: return ".fu";
  }
  return "";
}

ByteString TestFileName(const ByteString& task, TestFile file, int32_t test) {
  ByteString id;
  id.Length = 1;
  id.Bytes[0] = TestIdentifier(test);
  return StrConcat(StrConcat(task, StrFromC(TestFileExtension(file))), id);
}

ByteString GradeFileName(const ByteString& task) {
  return StrConcat(task, StrFromC(kGradeFileExtension));
}

long double TicksToSeconds(int32_t ticks) {
  return ExtDiv(ExtMul(static_cast<long double>(ticks), 5.0L), 91.0L);
}

int32_t NearestTicks(double seconds) {
  long double exact = static_cast<long double>(seconds) * 18.2L;
  double rounded = static_cast<double>(exact);
  if (!(rounded > 0)) return 0;
  if (rounded >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(llround(rounded));
}

const char* CatalogueFieldWords(CatalogueField field) {
  switch (field) {
    case kFieldEntryCount: return "the number of entries";
    case kFieldName: return "the task name";
    case kFieldTimeLimit: return "the time limit";
    case kFieldTestCount: return "the number of tests";
    case kFieldItemCount: return "the number of items";
    case kFieldPoints: return "a point value";
    case kFieldLineEnd: return "a line";
  }
  return "a value";
}

namespace {

// One walk: the file, the mode, and (unchecked) the fault found so far.
struct Walk {
  TextFile* File;
  bool Checked;
  CatalogueFault* Fault;
};

// Unchecked, after a read: its error, if any and if it is the first, is the
// fault; every read after a fault is left out.
void TakeFault(Walk& w, int32_t entry, CatalogueField field) {
  if (TakeErrorNumber() == 0 || w.Fault->Found) return;
  w.Fault->Found = true;
  w.Fault->Entry = entry;
  w.Fault->Field = field;
}

// Before a read of `field`. Checked: the field is noted (and, for a points
// value, its row, place and the entry's tests), and the file kept as it
// stands, so that a fatal error gets its line saying where and what.
// Unchecked: false when a fault was found before, and the read is left out.
bool StartRead(Walk& w, CatalogueField field, int32_t entry, int32_t row = 0, int32_t value = 0,
               int32_t tests = 0) {
  if (!w.Checked) return !w.Fault->Found;
  NoteCatalogueField(field, entry, row, value, tests);
  BeginCatalogueRead();
  return true;
}

// After the read: checked, noted, and an error ends the run; unchecked, an
// error is the fault when it is the first.
void FinishRead(Walk& w, CatalogueField field, int32_t entry) {
  if (!w.Checked) {
    TakeFault(w, entry, field);
    return;
  }
  NoteCatalogueRead();
  CheckErrorNumber();
}

int32_t WalkInteger(Walk& w, CatalogueField field, int32_t entry, int32_t row = 0,
                    int32_t value = 0, int32_t tests = 0) {
  int32_t read = 0;
  if (!StartRead(w, field, entry, row, value, tests)) return 0;
  ReadInteger(*w.File, read);
  FinishRead(w, field, entry);
  return read;
}

long double WalkReal(Walk& w, int32_t entry) {
  long double read = 0;
  if (!StartRead(w, kFieldTimeLimit, entry)) return 0;
  ReadReal(*w.File, read);
  FinishRead(w, kFieldTimeLimit, entry);
  return read;
}

ByteString WalkName(Walk& w, int32_t entry) {
  ByteString name;
  name.Length = 0;
  if (!StartRead(w, kFieldName, entry)) return name;
  ReadLine(*w.File, name);
  FinishRead(w, kFieldName, entry);
  if (w.Checked) NoteCatalogueEntry(name);
  return name;
}

// Skips the rest of the line.
void WalkLineEnd(Walk& w, int32_t entry) {
  if (w.Checked) {
    NoteCatalogueField(kFieldLineEnd, entry);
    SkipLine(*w.File);
    CheckErrorNumber();
    return;
  }
  if (w.Fault->Found) return;
  SkipLine(*w.File);
  TakeFault(w, entry, kFieldLineEnd);
}

// True when the catalogue stands at its end or at an end marker, where
// every further read gives 0 and every line skip does nothing. Checked, a
// refill that fails ends the run as the next read would; unchecked, the
// next read finds it.
bool Exhausted(Walk& w) {
  bool atEnd = AtTextEnd(*w.File);
  if (w.Checked)
    CheckErrorNumber();
  else
    TakeErrorNumber();
  return atEnd;
}

// Reads `rows` rows of `count` values, a line skip after each, into
// `into` when it is given (an entry that fits the record), else dropped.
// Once the catalogue has nothing left but blanks (or stands at its end
// marker), every further read gives 0 and every skip does nothing, so the
// rest is left out: an entry that declares billions of values in a catalogue
// that ends early would otherwise keep the reader busy for hours with the
// same result. A row without values (count 0 or less) is a line skip alone,
// so the test is also made before each row.
void ReadPointRows(Walk& w, int32_t entry, int32_t rows, int32_t count, CatalogueEntry* into) {
  for (int32_t r = 1; r <= rows && !w.Fault->Found; r++) {
    if (Exhausted(w)) return;
    for (int32_t t = 1; t <= count && !w.Fault->Found; t++) {
      if (Exhausted(w)) return;
      int32_t value = WalkInteger(w, kFieldPoints, entry, r, t, count);
      if (into != nullptr) into->Points[r][t] = value;
    }
    WalkLineEnd(w, entry);
  }
}

// The points rows of a kept entry that fits. Checked, every value is read
// (the checker's record is filled as the catalogue gives it), and each
// row's values are noted for the warning of a row whose line holds fewer or
// more values than the entry has tests: the line skipped after its last
// value shows the more.
void KeepPointRows(Walk& w, int32_t entry, CatalogueEntry& kept) {
  if (!w.Checked) {
    ReadPointRows(w, entry, kept.ItemCount, kept.TestCount, &kept);
    return;
  }
  for (int32_t r = 1; r <= kept.ItemCount; r++) {
    BeginPointsRow();
    for (int32_t t = 1; t <= kept.TestCount; t++) {
      kept.Points[r][t] = WalkInteger(w, kFieldPoints, entry, r, t, kept.TestCount);
      NotePointsValue(t);
    }
    NoteCatalogueField(kFieldLineEnd, entry);
    BeginCatalogueRead();
    SkipLine(*w.File);
    CheckErrorNumber();
    EndPointsRow(entry, r, kept.TestCount);
  }
}

// The rest of an entry after its name: limit, counts and points, into
// `kept` when there is one.
void WalkEntryBody(Walk& w, int32_t entry, CatalogueEntry* kept) {
  long double limit = WalkReal(w, entry);
  // The checker holds the limit as a double: a limit beyond that range ends
  // the run here, while the note still names this field.
  double asDouble = (kept != nullptr && w.Checked) ? ExtToDouble(limit) : 0;
  WalkLineEnd(w, entry);
  int32_t tests = WalkInteger(w, kFieldTestCount, entry);
  WalkLineEnd(w, entry);
  int32_t items = WalkInteger(w, kFieldItemCount, entry);
  WalkLineEnd(w, entry);
  if (kept == nullptr) {
    ReadPointRows(w, entry, items, tests, nullptr);
    return;
  }
  kept->TimeLimit = limit;
  kept->Limit = asDouble;
  kept->TestCount = tests;
  kept->ItemCount = items;
  kept->Fits = tests <= kMaxTests && items <= kMaxItems;
  if (w.Checked) {
    // An entry with more items or tests than the record holds is refused
    // before any of its points are stored: cutting it down would silently
    // drop tests from every contestant's grade file, and storing it whole
    // would write outside the record.
    if (tests > kMaxTests) {
      NoteCatalogueField(kFieldTestCount, entry);
      FatalError(kFatalIndexRange);
    }
    if (items > kMaxItems) {
      NoteCatalogueField(kFieldItemCount, entry);
      FatalError(kFatalIndexRange);
    }
  }
  if (!kept->Fits) {
    ReadPointRows(w, entry, items, tests, nullptr);
    return;
  }
  KeepPointRows(w, entry, *kept);
}

}  // namespace

int32_t WalkCatalogue(TextFile& file, CatalogueMode mode, CatalogueChooser choose, void* context,
                      CatalogueFault& fault) {
  fault.Found = false;
  fault.Entry = 0;
  fault.Field = kFieldEntryCount;
  Walk w;
  w.File = &file;
  w.Checked = mode == kCatalogueChecked;
  w.Fault = &fault;
  int32_t entries = WalkInteger(w, kFieldEntryCount, 0);
  WalkLineEnd(w, 0);
  for (int32_t e = 1; e <= entries && !fault.Found; e++) {
    // The checker reads every entry the first line declares, as it always
    // has (their names are listed when no entry matches). Unchecked, an
    // entry read where nothing but blanks is left is read past, never
    // offered, since it holds nothing; but it is read, so that a read that
    // fails there (a time limit at the very end, say) is the fault it is
    // for the checker. Once such an entry leaves the file where it found
    // it, every further one reads the same, and the walk stops.
    bool exhausted = !w.Checked && Exhausted(w);
    int64_t before = file.BufferStart + file.Position;
    ByteString name = WalkName(w, e);
    WalkLineEnd(w, e);
    CatalogueEntry* kept = nullptr;
    if (!exhausted && !fault.Found) kept = choose(context, e, name);
    if (kept != nullptr) kept->Name = name;
    WalkEntryBody(w, e, kept);
    if (exhausted && file.BufferStart + file.Position == before) break;
  }
  return fault.Found && fault.Entry == 0 ? 0 : entries;
}
