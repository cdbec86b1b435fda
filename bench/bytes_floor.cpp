// The lower floor for the whole-run benchmark: what merely reading the data
// costs. It reads every byte of the same files as the checker (each test
// input and each contestant output, in blocks of 64 KiB straight from the
// file) and counts the blanks, the bytes 0 to 32 that separate the numbers.
// No number is formed and no orientation test is made, so no checker of the
// task can come in below it. Prints the count, so that the loop cannot be
// left out.
//
// With --vector the blanks are counted sixteen bytes at a time (SSE2), the
// least a reader that classifies many bytes at once could cost; the scalar
// count, one byte at a time, stays the reference for the targets.
//
//   bytes_floor [--vector] JUDGE_DIR TASK WORK_DIR
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool gVector = false;

// Blanks among n bytes, one byte at a time.
int64_t ScalarBlanks(const unsigned char* p, ssize_t n) {
  int64_t blanks = 0;
  for (ssize_t i = 0; i < n; i++) blanks += p[i] <= 32;
  return blanks;
}

// The same count, sixteen bytes at a time where the processor has SSE2.
int64_t VectorBlanks(const unsigned char* p, ssize_t n) {
  int64_t blanks = 0;
  ssize_t i = 0;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(32);
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 16) {
    // At most 255 blocks before the byte counters are summed up.
    __m128i counts = zero;
    ssize_t blocks = (n - i) / 16;
    if (blocks > 255) blocks = 255;
    for (ssize_t k = 0; k < blocks; k++, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      // A byte at most 32 is unchanged by the minimum with 32: 0xFF there.
      const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v);
      counts = _mm_sub_epi8(counts, blank);
    }
    const __m128i sums = _mm_sad_epu8(counts, zero);
    blanks += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
  }
#endif
  return blanks + ScalarBlanks(p + i, n - i);
}

// Blanks of one file, or -1 when it cannot be opened.
int64_t CountBlanks(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  static unsigned char block[1 << 16];
  int64_t blanks = 0;
  ssize_t n;
  while ((n = read(fd, block, sizeof block)) > 0)
    blanks += gVector ? VectorBlanks(block, n) : ScalarBlanks(block, n);
  close(fd);
  return blanks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--vector") {
    gVector = true;
    argv++;
    argc--;
  }
  if (argc != 4) {
    fprintf(stderr, "usage: bytes_floor [--vector] JUDGE_DIR TASK WORK_DIR\n");
    return 2;
  }
  const std::string judge = argv[1], task = argv[2], work = argv[3];
  const char ids[] = "123456789abcdefghijk";
  int64_t blanks = 0;
  int tests = 0;
  for (int t = 0; t < 20; t++) {
    std::string id(1, ids[t]);
    int64_t in = CountBlanks(judge + "/" + task + ".be" + id);
    if (in < 0) break;
    tests++;
    int64_t out = CountBlanks(work + "/" + task + ".ki" + id);
    blanks += in + (out > 0 ? out : 0);
  }
  printf("%d tests, %lld blanks\n", tests, static_cast<long long>(blanks));
  return 0;
}
