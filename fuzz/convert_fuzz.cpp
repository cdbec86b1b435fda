// TextToInteger and TextToReal over arbitrary bytes, held against the plain
// model: the same value (for reals the same ten bytes of the 80-bit
// pattern, sign of zero included), the same failure position, and the same
// fatal end for reals beyond the format.
#include <stdint.h>
#include <string.h>

#include <string>

#include "fuzz/harness.h"
#include "fuzz/text_model.h"
#include "textio/textio.h"

namespace {

struct RealCall {
  const ByteString* Text;
  long double Value;
  int32_t Position;
};

void CallTextToReal(void* context) {
  RealCall* call = static_cast<RealCall*>(context);
  call->Value = TextToReal(*call->Text, call->Position);
}

std::string Hex(const uint8_t* bytes, int count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string s;
  for (int i = count - 1; i >= 0; i--) {
    s += kDigits[bytes[i] >> 4];
    s += kDigits[bytes[i] & 15];
  }
  return s;
}

void CheckInteger(const ByteString& text, const std::string& bytes) {
  int32_t position = -7;
  int32_t value = TextToInteger(text, position);
  IntegerOutcome model = ModelTextToInteger(bytes);
  if (value != model.Value || position != model.Position) {
    Finding("TextToInteger differs from the model",
            "text \"" + Escape(bytes) + "\": value " + std::to_string(value) +
                " position " + std::to_string(position) + ", model value " +
                std::to_string(model.Value) + " position " + std::to_string(model.Position));
  }
}

void CheckFatalReport(uint16_t number, const std::string& bytes) {
  std::string head = "Runtime error " + std::to_string(number) + " at $";
  if (FakeStdout().compare(0, head.size(), head) != 0)
    Finding("fatal end without its report",
            "text \"" + Escape(bytes) + "\": output \"" + Escape(FakeStdout()) + "\"");
}

void CheckReal(const ByteString& text, const std::string& bytes) {
  RealOutcome model = ModelTextToReal(bytes);
  RealCall call{&text, 0.0L, -7};
  int status = 0;
  bool returned = RunGuarded(CallTextToReal, &call, &status);
  std::string where = "text \"" + Escape(bytes) + "\": ";

  if (model.ExponentTooLong) {
    // The implementer's choice: a fatal end of the range kind or a failed
    // conversion are sound; a value made of a wrapped exponent is not.
    if (!returned) {
      if (status != 205 && status != 215)
        Finding("over-long exponent ends with an odd status", where + std::to_string(status));
      CheckFatalReport(static_cast<uint16_t>(status), bytes);
    } else if (call.Position == 0) {
      Finding("over-long exponent converted to a value", where);
    }
    return;
  }
  if (model.Fatal != 0) {
    if (returned)
      Finding("real beyond the format did not end the run",
              where + "position " + std::to_string(call.Position));
    if (status != model.Fatal)
      Finding("real beyond the format ended with another status", where + std::to_string(status));
    CheckFatalReport(model.Fatal, bytes);
    return;
  }
  if (!returned)
    Finding("conversion ended the run unexpectedly", where + "status " + std::to_string(status));
  uint8_t got[10];
  uint8_t want[10];
  memcpy(got, &call.Value, 10);
  ExtToBytes(model.Value, want);
  if (call.Position != model.Position || memcmp(got, want, 10) != 0) {
    Finding("TextToReal differs from the model",
            where + "bits " + Hex(got, 10) + " position " + std::to_string(call.Position) +
                ", model bits " + Hex(want, 10) + " position " +
                std::to_string(model.Position));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartTextFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A token never holds more than a byte string does.
  if (size > kMaxStringLength) size = kMaxStringLength;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ByteString text;
  text.Length = static_cast<uint8_t>(size);
  memcpy(text.Bytes, data, size);
  FakeReset();
  CheckInteger(text, bytes);
  CheckReal(text, bytes);
  return 0;
}
