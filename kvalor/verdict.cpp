// The framework's table of verdict kinds and the lookup of a text.
#include "kvalor/verdict.h"

#include <string.h>

const VerdictRow kFrameworkVerdicts[kFrameworkVerdictCount] = {
    {kClassNoProgram, "HIBA: nincs EXE \xE1llom\xE1ny!", false},
    {kClassTestProblem, "TEST ERROR: Time file not found", false},
    {kClassTime, "HIBA: Id\xF5limit t\xFAll\xE9p\xE9s", false},
    {kClassNoOutput, "HIBA: Nincs output \xE1llom\xE1ny", false},
    // An output of more than kMaxOutputBytes (kvalor.h).
    {kClassNoOutput, "HIBA: T\xFAl nagy output \xE1llom\xE1ny", false},
    {kClassTestProblem, "TEST ERROR: Test input not found", false},
    {kClassTestProblem, "TEST ERROR: Test output not found", false},
    {kClassTestProblem, "TEST ERROR: Runtime error ", true},
    {kClassTestProblem, "TEST ERROR: No verdict", false},
};

namespace {

bool IsVerdictOf(const VerdictRow& row, const uint8_t* bytes, int32_t length) {
  const int32_t n = static_cast<int32_t>(strlen(row.Text));
  if (length < n || memcmp(bytes, row.Text, static_cast<size_t>(n)) != 0) return false;
  if (!row.Numbered) return length == n;
  if (length == n) return false;
  for (int32_t i = n; i < length; i++)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  return true;
}

}  // namespace

const VerdictRow* FindVerdict(const VerdictRow* rows, int32_t count, const uint8_t* bytes,
                              int32_t length) {
  for (int32_t i = 0; i < count; i++)
    if (IsVerdictOf(rows[i], bytes, length)) return &rows[i];
  return nullptr;
}
