// The second kind of data for the whole-run benchmark, where the scan's box
// test decides nothing in advance: each test is a large triangle with no
// point of the set inside it or on its border, and 100000 points spread
// uniformly, in random order, over a square about 1.5 times the triangle's
// box, so that about 29 % of them fall inside the corners' box and the test
// of the box is a coin flip per point. Every coordinate lies within
// +-1500000000. Writes TASK.be<id> (the test input, CR LF line ends) and
// TASK.ki<id> (the one correct answer, the third corner) for the 20 tests of
// DIR; the same seed always gives the same bytes.
//
//   spread_task DIR TASK SEED
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tools/random.h"

namespace {

const int kPoints = 100000;
const int64_t kHalf = 1500000000;  // the square is [-kHalf, kHalf]^2

// The generators' numbers (tools/random.h).
SplitMix gRandom;
int64_t Uniform(int64_t lo, int64_t hi) { return gRandom.Range(lo, hi); }

struct Pt {
  int64_t x, y;
};

// Twice the signed area of a, b, c: positive when they turn counter-clockwise.
__int128 Cross(Pt a, Pt b, Pt c) {
  return static_cast<__int128>(b.x - a.x) * (c.y - a.y) -
         static_cast<__int128>(b.y - a.y) * (c.x - a.x);
}

bool Write(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  return fclose(f) == 0 && ok;
}

void Line(std::string& out, int64_t a, int64_t b) {
  out += std::to_string(a);
  out += ' ';
  out += std::to_string(b);
  out += "\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: spread_task DIR TASK SEED\n");
    return 2;
  }
  const std::string dir = argv[1], task = argv[2];
  gRandom.State = strtoull(argv[3], nullptr, 10);
  const char ids[] = "123456789abcdefghijk";
  for (int t = 0; t < 20; t++) {
    // A triangle that fills half of its box, the box two thirds of the
    // square's side, placed anywhere in the square; corners counter-clockwise
    // or clockwise in turn.
    const int64_t side = 2 * kHalf * 2 / 3;
    const int64_t left = Uniform(-kHalf, kHalf - side);
    const int64_t bottom = Uniform(-kHalf, kHalf - side);
    Pt corner[3] = {{left, bottom}, {left + side, bottom + Uniform(0, side / 4)},
                    {left + Uniform(side / 4, side * 3 / 4), bottom + side}};
    if (t % 2 == 1) {
      Pt k = corner[0];
      corner[0] = corner[1];
      corner[1] = k;
    }
    const int sign = Cross(corner[0], corner[1], corner[2]) > 0 ? 1 : -1;
    // q at the centroid, strictly inside.
    const Pt q{(corner[0].x + corner[1].x + corner[2].x) / 3,
               (corner[0].y + corner[1].y + corner[2].y) / 3};
    std::vector<Pt> points;
    points.reserve(kPoints);
    while (static_cast<int>(points.size()) < kPoints - 3) {
      Pt p{Uniform(-kHalf, kHalf), Uniform(-kHalf, kHalf)};
      if (sign * Cross(corner[0], corner[1], p) >= 0 && sign * Cross(corner[1], corner[2], p) >= 0 &&
          sign * Cross(corner[2], corner[0], p) >= 0)
        continue;  // inside the closed triangle
      points.push_back(p);
    }
    // The corners at random places, in the order a, b, c.
    int index[3];
    for (int k = 0; k < 3; k++) {
      const size_t at = static_cast<size_t>(Uniform(0, static_cast<int64_t>(points.size())));
      points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), corner[k]);
      for (int j = 0; j < k; j++)
        if (index[j] >= static_cast<int>(at) + 1) index[j]++;
      index[k] = static_cast<int>(at) + 1;
    }
    std::string input;
    input.reserve(static_cast<size_t>(kPoints) * 24);
    input += std::to_string(kPoints) + ' ' + std::to_string(q.x) + ' ' + std::to_string(q.y) +
             ' ' + std::to_string(index[0]) + ' ' + std::to_string(index[1]) + "\r\n";
    for (const Pt& p : points) Line(input, p.x, p.y);
    const std::string id(1, ids[t]);
    if (!Write(dir + "/" + task + ".be" + id, input) ||
        !Write(dir + "/" + task + ".ki" + id, std::to_string(index[2]) + "\r\n")) {
      fprintf(stderr, "spread_task: cannot write the tests of %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
