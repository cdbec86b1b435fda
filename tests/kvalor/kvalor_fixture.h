// A contest laid out for the framework's tests: a task directory with the
// test-only checker installed as TASK.exe beside verseny.dat and the test
// files, and a contestant's directory with the program, outputs and time
// files, from which the checker is run.
#ifndef TESTS_KVALOR_KVALOR_FIXTURE_H
#define TESTS_KVALOR_KVALOR_FIXTURE_H

#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/contest_files.h"

// A catalogue entry of `tests` tests and `items` items, every point 1, each
// item's row on one line.
std::string Entry(const std::string& name, const std::string& limit, int tests, int items);

class ContestTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // verseny.dat beside the checker.
  void WriteCatalogue(const std::string& bytes);
  // A catalogue of the single entry Entry(task, limit, tests, items).
  void WriteSingleTask(const std::string& task, const std::string& limit, int tests,
                       int items);
  // All four files of test `number` of `task`: the input "in<id>" and the
  // reference "ref<id>" beside the checker, the output "out<id>" and the
  // time file in the contestant's directory.
  void AddTest(const std::string& task, int number, int32_t ticks = 1, int32_t status = 0);
  // AddTest for tests 1..count.
  void AddTests(const std::string& task, int count);
  // verdicts.txt for the test-only checker.
  void WriteScript(const std::vector<std::string>& lines);

  // Installs the checker under another file name beside the catalogue.
  void InstallAs(const std::string& fileName);
  // Runs the checker installed as fileName from the contestant's directory.
  ChildResult Run(const std::string& fileName = "TASK.exe");

  std::string Judge(const std::string& name) const { return judge_ + "/" + name; }
  std::string Work(const std::string& name) const { return work_ + "/" + name; }
  // The grade file's bytes, or "<missing>".
  std::string Grades(const std::string& task = "TASK") const;

  std::string root_, judge_, work_;
};

// The run ended normally with status 0 and wrote exactly `console`.
void ExpectFinished(const ChildResult& run, const std::string& console = "");
// The run ended as fatal error `number`: status and the report's first words.
void ExpectFatal(const ChildResult& run, int number, const std::string& before = "");

#endif
