// What every task's check target does before its check runs: the fuzzer's
// bytes taken apart into a test input and a contestant's output, laid out
// as fake files and opened as the framework opens a test's files.
//
// Input layout: two bytes (little endian) give the length of the test
// input; it follows (cut to what is there), and the rest is the output.
#ifndef FUZZ_CHECK_HARNESS_H
#define FUZZ_CHECK_HARNESS_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz/harness.h"
#include "kvalor/kvalor.h"

// The test input and the output of `data`; false when it is too short to
// give the input's length.
inline bool SplitCheckInput(const uint8_t* data, size_t size, std::string& input,
                            std::string& output) {
  if (size < 2) return false;
  size_t inputLength = data[0] | (static_cast<size_t>(data[1]) << 8);
  if (inputLength > size - 2) inputLength = size - 2;
  input.assign(reinterpret_cast<const char*>(data) + 2, inputLength);
  output.assign(reinterpret_cast<const char*>(data) + 2 + inputLength, size - 2 - inputLength);
  return true;
}

// A fresh fake file system holding the two files, opened as InputFile and
// OutputFile; false when either did not open.
inline bool OpenCheckFiles(const char* inputName, const std::string& input,
                           const char* outputName, const std::string& output) {
  FakeReset();
  FakeAddFile(inputName, input);
  FakeAddFile(outputName, output);
  ErrorNumber = 0;
  AssignText(InputFile, StrFromC(inputName));
  OpenTextRead(InputFile);
  AssignText(OutputFile, StrFromC(outputName));
  OpenTextRead(OutputFile);
  return TakeErrorNumber() == 0;
}

#endif
