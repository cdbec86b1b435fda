// The input validator of the point-in-polygon task, polygon_input (the
// generic validator with the task's rule), word for word: each refusal's
// reason on the standard error, the simple-polygon faults naming the vertex
// or the two sides; the generator's largest polygons sound in the strict
// form too; and the validator against the brute-force simplicity test on
// generated polygons with one vertex moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/polygon/polygon_data.h"
#include "tests/support/checker_launch.h"
#include "tests/support/child_process.h"

namespace {

const int kSound = 42;
const int kRefused = 43;

struct Outcome {
  int status;
  std::string reason;  // the standard error, its line end taken off
};

Outcome Validate(const std::string& input, bool strict = false) {
  std::vector<std::string> args;
  if (strict) args.push_back("--strict");
  const std::string exe = CheckerUnderTest("KV_POLYGON_INPUT_EXE", POLYGON_INPUT_PATH);
  ProgramRun run = RunProgramFull(WrappedCommand(exe, args), "/", input);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.output, "");
  std::string reason = run.errors;
  if (reason.size() >= 2 && reason.compare(reason.size() - 2, 2, "\r\n") == 0)
    reason.resize(reason.size() - 2);
  return {run.status, reason};
}

TEST(PolygonInput, RefusesWithTheReason) {
  struct Row {
    const char* name;
    std::string input;
    int status;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"the square", "4 2 2\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n", kSound, ""},
      {"collinear vertices", "5 1 1\r\n0 0\r\n2 0\r\n4 0\r\n4 4\r\n0 4\r\n", kSound, ""},
      {"the rest of a line passed over as the check passes it", "4 2\r\n2\r\n0\r\n0 4 0\r\n4 4 0 4\r\n",
       kRefused, "the input ends before its last value"},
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
      {"a vertex touching a side", "5 1 1\r\n0 0\r\n6 0\r\n6 6\r\n3 0\r\n0 6\r\n", kRefused,
       "the polygon is not simple: sides 1 and 4 share a point: side 1 from vertex 1 (0, 0) to "
       "vertex 2 (6, 0), side 4 from vertex 4 (3, 0) to vertex 5 (0, 6)"},
  };
  for (const Row& r : rows) {
    const Outcome o = Validate(r.input);
    EXPECT_EQ(o.status, r.status) << r.name;
    EXPECT_EQ(o.reason, r.reason) << r.name;
  }
}

// The generator's form is the strict one; other spellings of the same
// values are refused there and taken in the checker's form.
TEST(PolygonInput, TheStrictFormIsTheGenerators) {
  for (const std::string& kind : poly::GeneratorKinds()) {
    poly::Test t;
    ASSERT_TRUE(poly::Generate(17, 100000, kind, t));
    const std::string input = poly::FormatTest(t);
    for (bool strict : {false, true}) {
      const Outcome o = Validate(input, strict);
      EXPECT_EQ(o.status, kSound) << kind << (strict ? " (strict): " : ": ") << o.reason;
    }
  }
  for (const std::string& input :
       {std::string("4  2 2\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n"), std::string("4 2 2\r\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n\r\n"),
        std::string("4 2 2\r\n0 0\r\n4 +0\r\n4 4\r\n0 4\r\n"), std::string("4 2 2\n0 0\r\n4 0\r\n4 4\r\n0 4\r\n")}) {
    EXPECT_EQ(Validate(input, false).status, kSound) << Escape(input);
    const Outcome strict = Validate(input, true);
    EXPECT_EQ(strict.status, kRefused) << Escape(input);
    EXPECT_EQ(strict.reason.substr(0, 5), "line ") << Escape(input) << ": " << strict.reason;
  }
}

uint64_t Mix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The validator's verdict against the tools' brute force on 300 generated
// polygons, each with one vertex moved onto another, onto a side or next
// to a vertex; a refusal names a pair the brute force also finds at fault
// or a repeated vertex.
TEST(PolygonInput, AgreesWithTheBruteForce) {
  uint64_t state = 5;
  const std::vector<std::string>& kinds = poly::GeneratorKinds();
  int refused = 0;
  for (int round = 0; round < 300; round++) {
    poly::Test t;
    const int n = 4 + static_cast<int>(Mix(state) % 40);
    ASSERT_TRUE(poly::Generate(Mix(state), n, kinds[Mix(state) % kinds.size()], t));
    const int moved = 1 + static_cast<int>(Mix(state) % n);
    const int other = 1 + static_cast<int>(Mix(state) % n);
    const poly::Pt a = t.p[other], b = t.p[other % n + 1];
    switch (Mix(state) % 3) {
      case 0: t.p[moved] = a; break;
      case 1: t.p[moved] = poly::Pt{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2}; break;
      default: {
        // Next to a vertex, within the bound.
        auto near = [&](int64_t v) {
          const int64_t w = v + static_cast<int64_t>(Mix(state) % 3) - 1;
          return w > poly::kMaxCoord ? poly::kMaxCoord : w < -poly::kMaxCoord ? -poly::kMaxCoord : w;
        };
        t.p[moved] = poly::Pt{near(a.x), near(a.y)};
      }
    }
    const Outcome o = Validate(poly::FormatTest(t));
    const bool simple = poly::IsSimpleBrute(t);
    ASSERT_EQ(o.status, simple ? kSound : kRefused) << Escape(poly::FormatTest(t)) << o.reason;
    if (!simple) {
      refused++;
      EXPECT_EQ(o.reason.substr(0, 27), "the polygon is not simple: ") << o.reason;
    }
  }
  EXPECT_GT(refused, 100);
}

}  // namespace
