// A whole program on the text-files layer, for what only a fresh process
// shows. Without an argument it prints ProgramPath() as one line; with
// "length", ProgramPathLength() on a line before it. With
// "check106" it fails a checked read statement's number 106, with "add215"
// a checked addition: a fresh process each time, so that its fatal report
// shows whether code addresses repeat from run to run. With "beside NAME
// GO" it waits until the file GO (relative to the current directory)
// exists, for a few seconds at most, then prints the first line of NAME
// opened beside the program (OpenTextReadBesideProgram), or "error" and
// its number.
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "textio/textio.h"

namespace {

__attribute__((noinline)) int32_t AddOne(int32_t value) { return CheckedAdd32(value, 1); }

}  // namespace

int main(int argc, char** argv) {
  StartTextFiles();
  if (argc > 1 && strcmp(argv[1], "check106") == 0) {
    ErrorNumber = kErrorBadNumber;
    CheckErrorNumber();
  }
  if (argc > 1 && strcmp(argv[1], "add215") == 0) {
    WriteInt(StdOutput(), AddOne(argc > 2 ? 2147483647 : 0), 0);
    EndLine(StdOutput());
  }
  if (argc > 3 && strcmp(argv[1], "beside") == 0) {
    for (int wait = 0; wait < 1000 && access(argv[3], F_OK) != 0; wait++) {
      timespec nap{0, 10000000};
      nanosleep(&nap, nullptr);
    }
    TextFile file;
    AssignText(file, StrFromC(argv[2]));
    OpenTextReadBesideProgram(file, StrFromC(argv[2]));
    uint16_t number = TakeErrorNumber();
    ByteString line;
    if (number == 0) {
      ReadLine(file, line);
      CheckErrorNumber();
    } else {
      line = StrConcat(StrFromC("error "), IntToText(number));
    }
    WriteStr(StdOutput(), line, 0);
    EndLine(StdOutput());
    CheckErrorNumber();
    EndRun(0);
  }
  if (argc > 1 && strcmp(argv[1], "length") == 0) {
    WriteInt(StdOutput(), ProgramPathLength(), 0);
    EndLine(StdOutput());
  }
  WriteStr(StdOutput(), ProgramPath(), 0);
  EndLine(StdOutput());
  CheckErrorNumber();
  EndRun(0);
}
