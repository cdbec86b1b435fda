// The floor for the whole-run benchmark: the least work a checker of this
// task must do. It reads each test input whole, parses it with
// std::from_chars, and makes the same orientation tests as the checker, with
// none of the reading rules, the framework or the grade file. Not a checker:
// it only prints how many answers are correct.
//
//   floor_check JUDGE_DIR TASK WORK_DIR
#include <stdint.h>
#include <stdio.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::string& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  char chunk[1 << 16];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
  fclose(f);
  return true;
}

struct Cursor {
  const char* p;
  const char* end;
};

int64_t Next(Cursor& c) {
  while (c.p < c.end && static_cast<unsigned char>(*c.p) <= 32) c.p++;
  int64_t v = 0;
  auto r = std::from_chars(c.p, c.end, v);
  c.p = r.ptr;
  return v;
}

struct Pt {
  int64_t x, y;
};

int Orient(const Pt& a, const Pt& b, const Pt& c) {
  __int128 d = static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
               static_cast<__int128>(b.y - a.y) * (c.x - a.x);
  return (d > 0) - (d < 0);
}

bool Judge(const std::string& input, const std::string& output, std::vector<Pt>& p) {
  Cursor in{input.data(), input.data() + input.size()};
  int64_t n = Next(in);
  Pt q{Next(in), Next(in)};
  int64_t a = Next(in), b = Next(in);
  if (n < 1 || n > 100000 || a < 1 || a > n || b < 1 || b > n) return false;
  p.resize(static_cast<size_t>(n) + 1);
  for (int64_t i = 1; i <= n; i++) {
    p[i].x = Next(in);
    p[i].y = Next(in);
  }
  Cursor out{output.data(), output.data() + output.size()};
  int64_t c = Next(out);
  if (c < 1 || c > n || c == a || c == b) return false;
  Pt A = p[a], B = p[b], C = p[c];
  if (Orient(A, B, C) < 0) {
    Pt t = A;
    A = B;
    B = t;
    int64_t k = a;
    a = b;
    b = k;
  }
  if (!(Orient(A, B, q) > 0 && Orient(B, C, q) > 0 && Orient(C, A, q) > 0)) return false;
  for (int64_t e = 1; e <= n; e++) {
    if (e == a || e == b || e == c) continue;
    if (Orient(A, B, p[e]) >= 0 && Orient(B, C, p[e]) >= 0 && Orient(C, A, p[e]) >= 0)
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: floor_check JUDGE_DIR TASK WORK_DIR\n");
    return 2;
  }
  const std::string judge = argv[1], task = argv[2], work = argv[3];
  const char ids[] = "123456789abcdefghijk";
  std::string input, output;
  std::vector<Pt> points;
  int correct = 0, tests = 0;
  for (int t = 0; t < 20; t++) {
    std::string id(1, ids[t]);
    if (!ReadWhole(judge + "/" + task + ".be" + id, input)) break;
    tests++;
    if (!ReadWhole(work + "/" + task + ".ki" + id, output)) continue;
    if (Judge(input, output, points)) correct++;
  }
  printf("%d of %d correct\n", correct, tests);
  return 0;
}
