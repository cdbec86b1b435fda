// The task catalogue verseny.dat and the layout of a contest's files, in
// one place for the framework and for every tool around it: the limits of
// an entry, the tests' one-byte identifiers, the names of a test's files and
// of the grade file, the tick rule of the time files, and the one reading
// of the catalogue, made checked (a fault ends the run, as the checker
// reads it) or unchecked (the first fault is described and the read stops).
//
// The catalogue, as its reader walks it: the number of entries on a line of
// its own; then for each entry its task name (a whole line), its time limit
// in seconds, its number of tests, its number of items (each on a line of
// its own, anything after the value on that line skipped), and one line of
// points per item, one value per test.
#ifndef KVALOR_CATALOGUE_H
#define KVALOR_CATALOGUE_H

#include <stdint.h>

#include "textio/textio.h"

// The most items and tests an entry may have: the grade file's record.
const int kMaxItems = 5;
const int kMaxTests = 20;

// The catalogue's file name, in the judge directory.
extern const char kCatalogueFileName[];

// The identifiers of tests 1..kMaxTests, one byte each, in order:
// "123456789abcdefghijk".
extern const char kTestIds[];
// The identifier of test `test`, 1..kMaxTests; 0 for any other number.
uint8_t TestIdentifier(int32_t test);
// The test an identifier byte names, 1..kMaxTests; 0 for a byte that names
// none.
int32_t TestOfIdentifier(uint8_t id);

// The files of one test: the judge's input and expected output in the judge
// directory, the contestant's output, the runner's time file and its record
// of the run (run_record.h; no checker reads it) in the contestant's.
enum TestFile : uint8_t {
  kTestInput,     // TASK.be<id>
  kTestExpected,  // TASK.ki<id>
  kTestOutput,    // TASK.ki<id>
  kTestTime,      // TASK.st<id>
  kTestRunRecord  // TASK.fu<id>
};
// The extension of a test file without its identifier: ".be", ".ki", ".st",
// ".fu".
const char* TestFileExtension(TestFile file);
// The file name of test `test` (1..kMaxTests) of `task`: task, extension
// and identifier. A name longer than a byte string holds is cut.
ByteString TestFileName(const ByteString& task, TestFile file, int32_t test);
// The grade file's name: task and kGradeFileExtension, ".grd".
extern const char kGradeFileExtension[];
ByteString GradeFileName(const ByteString& task);

// The tick rule of the time files: a tick is 5/91 s (18.2 ticks a second).
// The seconds of `ticks`: ticks x 5, then / 91, each rounded once in
// extended precision, as the framework compares them with the limit.
long double TicksToSeconds(int32_t ticks);
// And back: the tick nearest to `seconds` (seconds x 18.2, rounded to the
// nearest whole tick, halves away from 0), within 0..2147483647.
int32_t NearestTicks(double seconds);

// One entry as read. Points[item][test] are filled, from index 1, only for
// an entry kept by the walk's chooser that fits the record (Fits).
struct CatalogueEntry {
  ByteString Name;
  long double TimeLimit;  // as read
  double Limit;           // TimeLimit as a double: checked walk only
  int32_t TestCount;
  int32_t ItemCount;
  bool Fits;              // TestCount <= kMaxTests and ItemCount <= kMaxItems
  int32_t Points[kMaxItems + 1][kMaxTests + 1];
};

// The part of the catalogue a read takes.
enum CatalogueField : uint8_t {
  kFieldEntryCount,  // the number of entries
  kFieldName,        // an entry's task name line
  kFieldTimeLimit,
  kFieldTestCount,
  kFieldItemCount,
  kFieldPoints,      // a value of a points row
  kFieldLineEnd      // the rest of a line, skipped
};

// What an unchecked walk found wrong: the first read that failed, its entry
// (0 for the number of entries) and the field it read.
struct CatalogueFault {
  bool Found;
  int32_t Entry;
  CatalogueField Field;
};
// The field in words, for a sentence: "the number of entries", "the task
// name", "the time limit", "the number of tests", "the number of items", "a
// point value", "a line".
const char* CatalogueFieldWords(CatalogueField field);

enum CatalogueMode : uint8_t {
  // Every read noted for the catalogue's explanation (installation.h) and
  // checked: a malformed value ends the run as a fatal error. A kept entry
  // with more tests or items than the record holds ends it with 201 before
  // its points; its limit is taken as a double at once (205 beyond range).
  kCatalogueChecked,
  // The error of a read is taken: the first is kept in the fault and every
  // read after it is left out, so a fault is found wherever the checked
  // walk would end the run with an error of a read (the limits of the
  // record are the caller's to judge, from Fits). An entry read where
  // nothing but blanks is left is not offered to the chooser; once one
  // leaves the file where it found it, the walk stops, since every further
  // entry would read the same.
  kCatalogueUnchecked
};

// Called for each entry once its name line has been read, before the rest
// of the entry: where to read the entry (its name is stored there by the
// walk), or nullptr to read past it. `entry` counts from 1.
typedef CatalogueEntry* (*CatalogueChooser)(void* context, int32_t entry,
                                            const ByteString& name);

// Walks the open catalogue `file` from where it stands to the last entry
// the first line declares, giving each entry's name to `choose`. The points
// of an entry read past (or one that does not fit) are read and dropped;
// once the catalogue has nothing left but blanks, the rest of a points row
// is left out, since every read would give 0. Returns the number of entries
// the first line declares (0 after a fault in it). Unchecked, `fault` tells
// whether and where a read failed; checked, it is always clear.
int32_t WalkCatalogue(TextFile& file, CatalogueMode mode, CatalogueChooser choose, void* context,
                      CatalogueFault& fault);

#endif
