// The input rule of the point-in-polygon task (ValidatePolygonInput), word
// for word: each refusal's reason, the simple-polygon faults naming the
// vertex or the two sides, and the generator's largest polygons sound.
//
// The rule reads through the input validator's reads (programs/validator.h).
// This test gives it a plain stand-in of them over one text file, with the
// checker's reading rules, so that the rule itself is tested here whatever
// the validator's main program does around it; each call runs in a child,
// as a refusal ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/validator.h"
#include "tasks/polygon/polygon.h"
#include "tasks/polygon/polygon_data.h"
#include "tests/support/child_process.h"
#include "textio/textio.h"

struct ValidatorReads {
  TextFile File;
};

namespace {

const uint8_t kSound = 42;
const uint8_t kRefused = 43;

[[noreturn]] void Refuse(const char* bytes, int32_t length) {
  TextFile& out = StdOutput();
  ByteString text;
  text.Length = static_cast<uint8_t>(length > kMaxStringLength ? kMaxStringLength : length);
  for (int i = 0; i < text.Length; i++) text.Bytes[i] = static_cast<uint8_t>(bytes[i]);
  WriteStr(out, text, 0);
  EndWrite(out);
  EndRun(kRefused);
}

}  // namespace

int32_t ReadInputValue(ValidatorReads& reads) {
  if (!SkipBlanks(reads.File) || AtTextEnd(reads.File))
    RefuseInput("the input ends before its last value");
  int32_t value;
  ReadInteger(reads.File, value);
  if (TakeErrorNumber() != 0) RefuseInput("a value is not a valid integer");
  return value;
}

void EndInputLine(ValidatorReads& reads) {
  SkipLine(reads.File);
  TakeErrorNumber();
}

void EndInput(ValidatorReads& reads, const char* why) {
  SkipBlanks(reads.File);
  if (!AtTextEnd(reads.File)) RefuseInput(why);
}

void RefuseInput(const char* why) {
  int32_t length = 0;
  while (why[length] != '\0') length++;
  Refuse(why, length);
}

void RefuseInputText(const DoorText& why) { Refuse(why.Bytes, why.Length); }

namespace {

struct Outcome {
  int status;
  std::string reason;
};

Outcome Validate(const std::string& input) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/test.in", input);
  ChildResult child = RunInChild([&] {
    static ValidatorReads reads;
    AssignText(reads.File, StrFromC((dir + "/test.in").c_str()));
    OpenTextRead(reads.File);
    CheckErrorNumber();
    ValidatePolygonInput(reads);
    EndRun(kSound);
  });
  RemoveTree(dir);
  EXPECT_TRUE(child.exited);
  return {child.status, child.output};
}

TEST(PolygonInputRule, RefusesWithTheReason) {
  struct Row {
    const char* name;
    std::string input;
    int status;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"the square", "4 2 2\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n", kSound, ""},
      {"collinear vertices", "5 1 1\r\n0 0\r\n2 0\r\n4 0\r\n4 4\r\n0 4\r\n", kSound, ""},
      {"coordinates at the bound",
       "3 0 0\r\n-1518500248 -1518500248\r\n1518500248 -1518500248\r\n0 1518500248\r\n", kSound,
       ""},
      {"two vertices", "2 0 0\r\n0 0\r\n1 1\r\n", kRefused, "n is not within 3..100000"},
      {"too many vertices", "100001 0 0\r\n", kRefused, "n is not within 3..100000"},
      {"q beyond the bound", "3 1518500249 0\r\n0 0\r\n1 0\r\n0 1\r\n", kRefused,
       "a coordinate lies beyond +-1518500248"},
      {"a vertex beyond the bound", "3 0 0\r\n0 0\r\n1 -1518500249\r\n0 1\r\n", kRefused,
       "a coordinate lies beyond +-1518500248"},
      {"a missing vertex", "4 2 2\r\n0 0\r\n4 0\r\n4 4\r\n", kRefused,
       "the input ends before its last value"},
      {"a malformed value", "4 2 2\r\n0 0\r\n4 0\r\n4 4.5\r\n0 4\r\n", kRefused,
       "a value is not a valid integer"},
      {"more after the last vertex", "3 0 0\r\n0 0\r\n4 0\r\n0 4\r\n5 5\r\n", kRefused,
       "more follows the last vertex"},
      {"a repeated vertex", "4 0 0\r\n0 0\r\n1 0\r\n1 0\r\n0 1\r\n", kRefused,
       "the polygon is not simple: vertex 2 (1, 0) and the next one, vertex 3 (1, 0), are equal "
       "(side 2 has no length)"},
      {"the last vertex repeating the first", "4 0 0\r\n0 0\r\n1 0\r\n0 1\r\n0 0\r\n", kRefused,
       "the polygon is not simple: vertex 4 (0, 0) and the next one, vertex 1 (0, 0), are equal "
       "(side 4 has no length)"},
      {"a spike doubling back", "4 1 1\r\n0 0\r\n4 0\r\n2 0\r\n2 3\r\n", kRefused,
       "the polygon is not simple: sides 1 and 2 double back along each other beyond their "
       "common vertex: side 1 from vertex 1 (0, 0) to vertex 2 (4, 0), side 2 from vertex 2 "
       "(4, 0) to vertex 3 (2, 0)"},
      {"a spike at the first vertex", "5 1 1\r\n0 6\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n", kRefused,
       "the polygon is not simple: sides 5 and 1 double back along each other beyond their "
       "common vertex: side 5 from vertex 5 (0, 4) to vertex 1 (0, 6), side 1 from vertex 1 "
       "(0, 6) to vertex 2 (0, 0)"},
      {"a bow tie", "4 1 1\r\n0 0\r\n2 2\r\n2 0\r\n0 2\r\n", kRefused,
       "the polygon is not simple: sides 1 and 3 share a point: side 1 from vertex 1 (0, 0) to "
       "vertex 2 (2, 2), side 3 from vertex 3 (2, 0) to vertex 4 (0, 2)"},
      {"a figure of eight through one vertex",
       "6 1 1\r\n0 0\r\n2 2\r\n4 0\r\n4 4\r\n2 2\r\n0 4\r\n", kRefused,
       "the polygon is not simple: sides 2 and 5 share a point: side 2 from vertex 2 (2, 2) to "
       "vertex 3 (4, 0), side 5 from vertex 5 (2, 2) to vertex 6 (0, 4)"},
  };
  for (const Row& r : rows) {
    const Outcome o = Validate(r.input);
    EXPECT_EQ(o.status, r.status) << r.name;
    EXPECT_EQ(o.reason, r.reason) << r.name;
  }
}

TEST(PolygonInputRule, TheGeneratorsLargestPolygonsAreSound) {
  for (const std::string& kind : poly::GeneratorKinds()) {
    poly::Test t;
    ASSERT_TRUE(poly::Generate(17, 100000, kind, t));
    const Outcome o = Validate(poly::FormatTest(t));
    EXPECT_EQ(o.status, kSound) << kind << ": " << o.reason;
  }
}

}  // namespace
