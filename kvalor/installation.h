// A checker installed wrong says so. The framework learns everything from
// the checker's own file name and place, so a wrong name judges nothing and
// reports nothing by the rules of the run; these routines add what an
// organiser needs to see it, on standard error only, so that the console
// lines on standard output, the grade file and the exit status stay exactly
// as the run makes them. Every line begins "Kvalor warning: " and ends with
// CR LF. A failure to write standard error is ignored.
#ifndef KVALOR_INSTALLATION_H
#define KVALOR_INSTALLATION_H

#include "kvalor/kvalor.h"
#include "textio/textio.h"

// The checker's command line (kvalor_main.cpp): the checker takes no
// arguments. "--help" (or "-h") and "--version" print what the checker is,
// how it is installed and its version on standard output, and end the run
// with status 0 before anything is read or written; any other argument is
// reported and the run goes on as without it.
void TakeArguments(int argc, char** argv);

// One line naming what the checker judges, defined by each checker: it
// opens the answer to --help and --version.
const char* CheckerTitle();

// From LoadTask. The checker's file name (without its directory) must end
// with an extension of four characters, a dot and three more, which is cut
// off to give the task name.
void CheckCheckerName(const CheckerPlace& place);
// Every catalogue entry's name as read, before it is compared with TaskName.
void NoteCatalogueEntry(const ByteString& name);
// After the catalogue: when no entry matched, names the task looked for and
// the names the catalogue has.
void ReportTaskNotFound();

// From CheckProgram, when the contestant's program did not open: names a
// file of the current directory whose name differs from the program's only
// in letter case, if there is one.
void ReportProgramLetterCase();

// --- The catalogue explained -------------------------------------------------
//
// A fault of verseny.dat ends the run as a fatal error, with the report on
// standard output and the error's number as exit status, exactly as for any
// fatal error. These routines add one line on standard error before that
// report: "Kvalor error: " and the catalogue's path, the entry (its number,
// and its name once read), the field, the bytes found and their offset,
// what was expected there and how to write it. They also warn of a points
// row of the judged entry whose line holds fewer or more values than the
// entry's tests. Nothing of the run changes.

// The part of the catalogue a read takes: CatalogueField (catalogue.h).

// From LoadTask: the explanation is armed (a fatal handler) for the open
// catalogue `file` until StopCatalogueNotes, after its close.
void StartCatalogueNotes(const TextFile& file);
void StopCatalogueNotes();
// The field the next read takes: entry 0 is the entry count; row and value
// count from 1 and mean something only for kFieldPoints, as `tests`, the
// entry's number of tests. Also made before a count is refused (201), so
// that the line names that count.
void NoteCatalogueField(CatalogueField field, int32_t entry, int32_t row = 0, int32_t value = 0,
                        int32_t tests = 0);
// Around each read of the catalogue: BeginCatalogueRead keeps the file as
// it stands, NoteCatalogueRead takes what the read consumed from the two
// buffers: its token, where it began, and whether a line end came before
// it. A fatal error between the two (a real beyond range) is explained
// from the file as the read left it.
void BeginCatalogueRead();
void NoteCatalogueRead();
// For the points rows of the judged entry: a row begins; its value `value`
// has just been read (NoteCatalogueRead); the row's line has been skipped
// after BeginCatalogueRead, and the warning, if any, is written.
void BeginPointsRow();
void NotePointsValue(int32_t value);
void EndPointsRow(int32_t entry, int32_t row, int32_t tests);

// --- Warnings of the run -----------------------------------------------------

// After the catalogue: when the current directory holds verseny.dat and the
// first test input, the checker was started in the judge directory rather
// than a contestant's; says so (the run goes on as always).
void ReportRunInJudgeDirectory();
// From CheckProgram, when the contestant's program did not open: the line
// "test 1 (1): <verdict> -- ..." that every verdict other than HELYES gets,
// naming the program looked for.
void ReportProgramMissing(const ByteString& program);
// What the framework knows of the current test's run beyond its verdict,
// for the line on standard error: the time file that is missing (its name
// and what writes it), or the negative status of the time file in words.
// Empty when there is nothing to say. Set by the test cycle.
void NoteTimeFileMissing(const ByteString& timePath);
void NoteRunStatus(int32_t status);
void ClearRunNote();
ByteString RunNote();

#endif
