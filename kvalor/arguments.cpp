// The checker's command line (installation.h). A checker is started
// without arguments; it answers --help and --version without reading or
// writing any file of the contest, and names any other argument on
// standard error before it judges as if there were none.
//
// Part of the process entry (kvalor_main), not of the framework's library:
// it uses CheckerTitle, which only a checker's own main program defines.
#include <string.h>

#include "kvalor/installation.h"
#include "kvalor/kvalor.h"

namespace {

const char kKvalorVersion[] = "1.0";

// The answers go to standard output; a failing write there changes nothing
// about a run that judges nothing, so its number is dropped.
void Out(const ByteString& text) {
  WriteStr(StdOutput(), text, 0);
  TakeErrorNumber();
}
void Out(const char* text) { Out(StrFromC(text)); }
void OutLine(const char* text) {
  Out(text);
  EndLine(StdOutput());
  TakeErrorNumber();
}

void PrintVersion() {
  Out(CheckerTitle());
  Out(", Kvalor grading framework ");
  OutLine(kKvalorVersion);
}

// What --help makes of the catalogue: whether it opens, whether an entry
// names the task (with its counts), and the first names it has. Read in
// unchecked mode, so that nothing of it can end the answer: a value that
// is not a number stops the walk, and the run itself says why.
struct CatalogueLook {
  bool Opens;
  bool Readable;        // walked to its end without a fault
  bool Matched;
  int32_t Tests, Items;
  int32_t Entries;      // as the file gives them
  int32_t Listed;
  ByteString Names[8];
};

// One number of the catalogue, unchecked; false once a read has failed.
bool LookNumber(TextFile& file, int32_t& value) {
  ReadInteger(file, value);
  bool ok = TakeErrorNumber() == 0;
  SkipLine(file);
  return TakeErrorNumber() == 0 && ok;
}

CatalogueLook LookAtCatalogue(const ByteString& path, const ByteString& task) {
  static TextFile catalogue;
  CatalogueLook look{};
  AssignText(catalogue, path);
  OpenTextRead(catalogue);
  look.Opens = TakeErrorNumber() == 0;
  if (!look.Opens) return look;
  bool ok = LookNumber(catalogue, look.Entries);
  for (int32_t e = 1; ok && e <= look.Entries; e++) {
    ByteString name;
    ReadLine(catalogue, name);
    SkipLine(catalogue);
    if (TakeErrorNumber() != 0) break;
    if (look.Listed < 8) look.Names[look.Listed++] = name;
    // The time limit is taken as a token only: a real read could end the
    // answer (a value beyond range), and --help judges nothing.
    int32_t limit, tests, items;
    ReadInteger(catalogue, limit);
    TakeErrorNumber();
    SkipLine(catalogue);
    ok = TakeErrorNumber() == 0 && LookNumber(catalogue, tests) && LookNumber(catalogue, items);
    if (!ok) break;
    if (StrEqual(StrUpCase(name), task)) {
      look.Matched = true;
      look.Tests = tests;
      look.Items = items;
    }
    for (int32_t r = 1; ok && r <= items && r <= 5; r++) {
      for (int32_t t = 1; ok && t <= tests && t <= 20; t++) {
        int32_t v;
        ReadInteger(catalogue, v);
        ok = TakeErrorNumber() == 0;
      }
      SkipLine(catalogue);
      ok = ok && TakeErrorNumber() == 0;
    }
    if (e == look.Entries && ok) look.Readable = true;
  }
  if (look.Entries == 0 && ok) look.Readable = true;
  CloseText(catalogue);
  TakeErrorNumber();
  return look;
}

// One of the task's file names: the task, then `suffix`.
void OutFile(const ByteString& task, const char* suffix) {
  Out(task);
  Out(suffix);
}

// What the checker is, and what it makes of the place it is installed in.
void PrintHelp() {
  ByteString path = ProgramPath();
  CheckerPlace place = SplitCheckerPath(path);
  const ByteString& dir = place.Dir;
  const ByteString& task = place.Task;

  PrintVersion();
  OutLine("");
  OutLine("Usage: TASK.exe            (no arguments; TASK.exe --help | -h | --version)");
  OutLine("");
  OutLine("Run it without arguments, with the contestant's directory as the current directory,");
  OutLine("after the runner has run the contestant's program on every test. It judges every");
  OutLine("test and writes the grade file TASK.grd there.");
  OutLine("Standard output: only the console lines of missing files (\"Kvalor error: ...\") and,");
  OutLine("  when a fatal error ends the run, its report \"Runtime error N at $...\".");
  OutLine("Standard error: one line for every test whose verdict is not HELYES,");
  OutLine("  \"test N (ID): VERDICT -- why\"; \"Kvalor warning: ...\" lines for a wrong");
  OutLine("  installation, a points row of the wrong length or a run in the judge directory;");
  OutLine("  and before a fatal error of the catalogue, \"Kvalor error: ...\" naming the entry,");
  OutLine("  the field, the bytes found, their offset and how to write them.");
  OutLine("Exit status: 0 grade file written, 1 no catalogue (or the checker's own path is");
  OutLine("  unusable), any other a fatal error of that number (no grade file is left).");
  OutLine("--help and --version print this or the version and change nothing.");
  OutLine("");
  Out("Installed as:      ");
  Out(path);
  OutLine("");
  Out("Task:              \"");
  Out(task);
  OutLine("\" (the file name less its four-character extension),");
  if (!place.HasExtension)
    OutLine("                   but the file name has no such extension: install it as TASK.exe");
  OutLine("                   judged by the catalogue entry of that name in any letter case;");
  OutLine("                   the files below carry the task as the catalogue spells it");
  Out("Judge directory:   ");
  Out(dir.Length > 0 ? dir : StrFromC("(the current directory)"));
  OutLine("");
  CatalogueLook look = LookAtCatalogue(StrConcat(dir, StrFromC(kCatalogueFileName)), task);
  Out("                   ");
  Out(kCatalogueFileName);
  Out(" (");
  Out(look.Opens ? "present" : "missing");
  Out("), the test inputs ");
  OutFile(task, ".be<id>");
  Out(", the reference outputs ");
  OutFile(task, ".ki<id>");
  OutLine("");
  if (look.Opens) {
    Out("Catalogue entry:   ");
    if (look.Matched) {
      Out("\"");
      Out(task);
      Out("\" found: ");
      Out(IntToText(look.Tests));
      Out(look.Tests == 1 ? " test, " : " tests, ");
      Out(IntToText(look.Items));
      OutLine(look.Items == 1 ? " item" : " items");
    } else if (look.Readable || look.Listed > 0) {
      Out("none is named \"");
      Out(task);
      Out("\"");
      if (!look.Readable) Out(" as far as it could be read");
      Out(look.Listed == 0 ? "; the catalogue has no entries" : "; its entries: ");
      for (int32_t e = 0; e < look.Listed; e++) {
        if (e > 0) Out(", ");
        Out("\"");
        Out(look.Names[e]);
        Out("\"");
      }
      if (look.Entries > look.Listed && look.Readable) {
        Out(" and ");
        Out(IntToText(look.Entries - look.Listed));
        Out(" more");
      }
      OutLine("");
      OutLine("                   (rename the checker after one of them, or add an entry)");
    } else {
      OutLine("the catalogue cannot be read to its end: a run says where and why");
    }
  }
  Out("Current directory: the program ");
  OutFile(task, ".exe");
  Out(", the outputs ");
  OutFile(task, ".ki<id>");
  Out(", the time files ");
  OutFile(task, ".st<id>");
  OutLine(";");
  Out("                   the grade file ");
  OutFile(task, ".grd");
  OutLine(" is written there");
  OutLine("Test identifiers:  1..9 and a..k for tests 1..20");
}

bool Is(const char* argument, const char* option) { return strcmp(argument, option) == 0; }

}  // namespace

void TakeArguments(int argc, char** argv) {
  bool help = false;
  bool version = false;
  int others = 0;
  for (int i = 1; i < argc; i++) {
    if (Is(argv[i], "--help") || Is(argv[i], "-h")) help = true;
    else if (Is(argv[i], "--version")) version = true;
    else others++;
  }
  if (help) {
    PrintHelp();
    EndRun(0);
  }
  if (version) {
    PrintVersion();
    EndRun(0);
  }
  if (others == 0) return;
  TextFile& err = StdError();
  WriteStr(err, StrFromC("Kvalor warning: the checker takes no arguments (--help tells how it"
                         " is used); ignored:"), 0);
  for (int i = 1; i < argc; i++) {
    WriteStr(err, StrFromC(" \""), 0);
    WriteStr(err, StrFromC(argv[i]), 0);
    WriteStr(err, StrFromC("\""), 0);
  }
  EndLine(err);
  TakeErrorNumber();
}
